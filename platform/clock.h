// The handset's clock: system (UTC) time, local time and the time-zone record, in Win32 layout.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace glossa {

// A calendar time. wDayOfWeek counts from 0 = Sunday; wMonth is 1..12, wDay 1..31.
struct SYSTEMTIME {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};

// The time-zone record. UTC = local time + Bias (+ StandardBias or DaylightBias), in minutes.
// Names are NUL-terminated within their 32 units.
struct TIME_ZONE_INFORMATION {
  int32_t Bias = 0;
  char16_t StandardName[32] = {};
  SYSTEMTIME StandardDate;
  int32_t StandardBias = 0;
  char16_t DaylightName[32] = {};
  SYSTEMTIME DaylightDate;
  int32_t DaylightBias = 0;
};

// Results of GetTimeZoneInformation.
inline constexpr uint32_t TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr uint32_t TIME_ZONE_ID_STANDARD = 1;
inline constexpr uint32_t TIME_ZONE_ID_DAYLIGHT = 2;

// The source of the time. Implementations are safe to call from any thread.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual SYSTEMTIME SystemTime() const = 0;
  virtual SYSTEMTIME LocalTime() const = 0;
  // Fills `*info` and returns one of the TIME_ZONE_ID_ values.
  virtual uint32_t TimeZone(TIME_ZONE_INFORMATION* info) const = 0;
};

// The machine's real-time clock and its configured time zone.
std::unique_ptr<Clock> MakeHostClock();

// A clock that stands still at a settable instant, in a zone with a fixed bias and no daylight
// saving. Tests and simulated handsets use it to make the start-up date (and with it the monthly
// traffic reset and the daily report) what they need.
class FixedClock : public Clock {
 public:
  // `unix_ms`: milliseconds since 1970-01-01T00:00:00Z. `bias_minutes`: UTC - local time.
  explicit FixedClock(int64_t unix_ms, int32_t bias_minutes = 0);

  // Moves the clock to another instant; visible to every thread at once.
  void Set(int64_t unix_ms) { unix_ms_.store(unix_ms); }

  SYSTEMTIME SystemTime() const override;
  SYSTEMTIME LocalTime() const override;
  uint32_t TimeZone(TIME_ZONE_INFORMATION* info) const override;

 private:
  std::atomic<int64_t> unix_ms_;
  const int32_t bias_minutes_;
};

// The calendar time of an instant (milliseconds since the Unix epoch, UTC), day of week included.
SYSTEMTIME SystemTimeFromUnixMs(int64_t unix_ms);

// Parses an ISO 8601 UTC time of the form "2026-12-12T08:30:00Z", optionally with milliseconds
// ("...00.250Z"). Returns milliseconds since the Unix epoch, or nothing when the text has another
// form or names a date or time that does not exist (month 13, 30 February, hour 24).
std::optional<int64_t> ParseUtcTime(std::string_view text);

}  // namespace glossa
