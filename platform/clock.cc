// The host's clock through clock_gettime and the C library's zone rules, and the fixed clock.
#include "platform/clock.h"

#include <time.h>

#include <algorithm>

#include "platform/text.h"

namespace glossa {
namespace {

// Maps tm fields onto SYSTEMTIME by shifting year and month: tm_year 126 and tm_mon 11 become 2026
// and 12.
SYSTEMTIME FromTm(const tm& t, int milliseconds) {
  SYSTEMTIME st;
  st.wYear = static_cast<uint16_t>(t.tm_year + 1900);
  st.wMonth = static_cast<uint16_t>(t.tm_mon + 1);
  st.wDayOfWeek = static_cast<uint16_t>(t.tm_wday);
  st.wDay = static_cast<uint16_t>(t.tm_mday);
  st.wHour = static_cast<uint16_t>(t.tm_hour);
  st.wMinute = static_cast<uint16_t>(t.tm_min);
  st.wSecond = static_cast<uint16_t>(std::min(t.tm_sec, 59));  // a leap second reads as :59
  st.wMilliseconds = static_cast<uint16_t>(milliseconds);
  return st;
}

// C++ division truncates towards zero, so one is taken off when a remainder exists and the signs
// differ: -1500 / 1000 gives -1, corrected to -2.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// At most 31 units are copied, leaving room for the terminator; a 40-unit name keeps its first 31.
void CopyName(std::u16string_view name, char16_t (&field)[32]) {
  const size_t n = std::min<size_t>(name.size(), 31);
  std::copy_n(name.begin(), n, field);
  field[n] = u'\0';
}

class HostClock : public Clock {
 public:
  SYSTEMTIME SystemTime() const override {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm t;
    ::gmtime_r(&now.tv_sec, &t);
    // Nanoseconds are cut to whole milliseconds, 0 to 999.
    return FromTm(t, static_cast<int>(now.tv_nsec / 1000000));
  }

  SYSTEMTIME LocalTime() const override {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm t;
    ::localtime_r(&now.tv_sec, &t);
    return FromTm(t, static_cast<int>(now.tv_nsec / 1000000));
  }

  uint32_t TimeZone(TIME_ZONE_INFORMATION* info) const override {
    *info = TIME_ZONE_INFORMATION{};
    const time_t now = ::time(nullptr);
    tm t;
    ::localtime_r(&now, &t);
    // Bias is the minutes added to local time to reach UTC, hence the sign flip: tm_gmtoff 3600
    // (UTC+1) gives -60.
    const int32_t current_bias = static_cast<int32_t>(-t.tm_gmtoff / 60);
    const std::u16string zone = Utf8ToUtf16(t.tm_zone != nullptr ? t.tm_zone : "");
    if (t.tm_isdst > 0) {
      // The C library tells only the offset in force now, so the standard offset is taken to be
      // the usual one hour less.
      info->Bias = current_bias + 60;
      // For a zone at UTC+2 in summer, current_bias is -120, Bias becomes -60 and -60 + -60
      // restores the -120 in force.
      info->DaylightBias = -60;
      CopyName(zone, info->DaylightName);
      return TIME_ZONE_ID_DAYLIGHT;
    }
    info->Bias = current_bias;
    CopyName(zone, info->StandardName);
    // Outside daylight time only the standard name is set, and the zone is reported as unknown.
    return TIME_ZONE_ID_UNKNOWN;
  }
};

}  // namespace

std::unique_ptr<Clock> MakeHostClock() { return std::make_unique<HostClock>(); }

SYSTEMTIME SystemTimeFromUnixMs(int64_t unix_ms) {
  // Flooring keeps the milliseconds in 0..999 before the epoch: -1500 gives seconds -2 and
  // milliseconds 500.
  const int64_t seconds = FloorDiv(unix_ms, 1000);
  const time_t t_seconds = static_cast<time_t>(seconds);
  tm t;
  ::gmtime_r(&t_seconds, &t);
  return FromTm(t, static_cast<int>(unix_ms - seconds * 1000));
}

FixedClock::FixedClock(int64_t unix_ms, int32_t bias_minutes) : unix_ms_(unix_ms), bias_minutes_(bias_minutes) {}

SYSTEMTIME FixedClock::SystemTime() const { return SystemTimeFromUnixMs(unix_ms_.load()); }

SYSTEMTIME FixedClock::LocalTime() const {
  // Subtracting the bias turns UTC into local time: a bias of -60 moves the clock one hour ahead.
  return SystemTimeFromUnixMs(unix_ms_.load() - int64_t{bias_minutes_} * 60 * 1000);
}

uint32_t FixedClock::TimeZone(TIME_ZONE_INFORMATION* info) const {
  *info = TIME_ZONE_INFORMATION{};
  info->Bias = bias_minutes_;
  CopyName(bias_minutes_ == 0 ? u"UTC" : u"Handset Standard Time", info->StandardName);
  return TIME_ZONE_ID_UNKNOWN;
}

// Accepts "YYYY-MM-DDTHH:MM:SSZ", optionally with ".mmm" before the Z, and returns milliseconds
// since the Unix epoch.
std::optional<int64_t> ParseUtcTime(std::string_view text) {
  // Positions of the digits in "YYYY-MM-DDTHH:MM:SS"; everything else must match literally.
  static constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd";
  // At least the 19 pattern characters plus the final Z.
  if (text.size() < kPattern.size() + 1 || text.back() != 'Z') return std::nullopt;
  for (size_t i = 0; i < kPattern.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return std::nullopt;
  }
  int milliseconds = 0;
  const std::string_view fraction = text.substr(kPattern.size(), text.size() - kPattern.size() - 1);
  if (!fraction.empty()) {
    // A fraction must be exactly a dot and three digits; ".5" or ".50" is refused.
    if (fraction.size() != 4 || fraction[0] != '.') return std::nullopt;
    for (size_t i = 1; i < 4; ++i) {
      if (fraction[i] < '0' || fraction[i] > '9') return std::nullopt;
      milliseconds = milliseconds * 10 + (fraction[i] - '0');
    }
  }
  auto number = [&](size_t at, size_t digits) {
    int value = 0;
    for (size_t i = 0; i < digits; ++i) value = value * 10 + (text[at + i] - '0');
    return value;
  };
  tm t{};
  t.tm_year = number(0, 4) - 1900;
  t.tm_mon = number(5, 2) - 1;
  t.tm_mday = number(8, 2);
  t.tm_hour = number(11, 2);
  t.tm_min = number(14, 2);
  t.tm_sec = number(17, 2);
  // The fields asked for are kept so they can be compared after timegm rewrites t.
  const tm asked = t;
  const time_t seconds = ::timegm(&t);
  // timegm normalises out-of-range fields (30 February becomes 2 March); such a date is refused.
  if (t.tm_year != asked.tm_year || t.tm_mon != asked.tm_mon || t.tm_mday != asked.tm_mday ||
      t.tm_hour != asked.tm_hour || t.tm_min != asked.tm_min || t.tm_sec != asked.tm_sec) {
    return std::nullopt;
  }
  // For one second and 250 milliseconds past the epoch, seconds is 1 and the result is 1 * 1000 +
  // 250 = 1250.
  return int64_t{seconds} * 1000 + milliseconds;
}

}  // namespace glossa
