// The clock: UTC times, calendar fields, local time and the current platform's clock.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/shell/shell_fixture.h"

namespace glossa {
namespace {

using testing::kDecember12;
using testing::ScopedPlatform;
using testing::TempFolder;

TEST(ClockTest, ParsesUtcTimesAndRefusesDatesThatDoNotExist) {
  // The cases show that milliseconds must be exactly three digits, that both "T" and the trailing
  // "Z" are required, that hour 24 is refused, and that days are checked against the calendar. 29
  // February parses in 2028, a leap year, and is refused in 2026.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"2026-12-12T08:30:00Z", kDecember12},
      {"2026-12-12T08:30:00.250Z", kDecember12 + 250},
      {"1970-01-01T00:00:00Z", 0},
      {"2028-02-29T00:00:00Z", 1835395200000},
      {"2026-02-29T00:00:00Z", std::nullopt},
      {"2026-13-01T00:00:00Z", std::nullopt},
      {"2026-12-12T24:00:00Z", std::nullopt},
      {"2026-12-12T08:30:00", std::nullopt},
      {"2026-12-12 08:30:00Z", std::nullopt},
      {"2026-12-12T08:30:00.25Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseUtcTime(text), expected) << text;
}

TEST(ClockTest, FixedClockGivesCalendarFieldsAndLocalTimeByItsBias) {
  // A bias of -480 minutes follows the rule UTC = local + bias, so local time is UTC plus 8 hours.
  FixedClock clock(kDecember12 + 250, /*bias_minutes=*/-480);
  const SYSTEMTIME utc = clock.SystemTime();
  EXPECT_EQ(utc.wYear, 2026);
  EXPECT_EQ(utc.wMonth, 12);
  EXPECT_EQ(utc.wDay, 12);
  EXPECT_EQ(utc.wDayOfWeek, 6);  // Saturday
  EXPECT_EQ(utc.wHour, 8);
  EXPECT_EQ(utc.wMinute, 30);
  EXPECT_EQ(utc.wMilliseconds, 250);
  // Worked through: 08:30 UTC minus -480 minutes gives 16:30 local.
  EXPECT_EQ(clock.LocalTime().wHour, 16);

  // Crossing midnight in local time moves the day and the day of the week.
  clock.Set(kDecember12 + int64_t{16} * 3600 * 1000);
  // 08:30 plus 16 hours is 00:30 UTC on the 13th, a Sunday (0), and 08:30 local. The bias given at
  // construction survives Set.
  EXPECT_EQ(clock.SystemTime().wDay, 13);
  EXPECT_EQ(clock.SystemTime().wHour, 0);
  EXPECT_EQ(clock.SystemTime().wDayOfWeek, 0);
  EXPECT_EQ(clock.LocalTime().wDay, 13);
  EXPECT_EQ(clock.LocalTime().wHour, 8);

  TIME_ZONE_INFORMATION zone;
  // A fixed clock reports TIME_ZONE_ID_UNKNOWN, with its bias placed in the zone structure.
  EXPECT_EQ(clock.TimeZone(&zone), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(zone.Bias, -480);
}

TEST(ClockTest, GetSystemTimeGoesThroughTheCurrentPlatform) {
  TempFolder folder;
  DeviceProfile profile;
  profile.clock_unix_ms = kDecember12;
  // The free function GetSystemTime reads from whichever platform ScopedPlatform has installed, so
  // the profile's clock_unix_ms is what it returns.
  ScopedPlatform scoped(MakeSimulatedPlatform(profile, folder.path()));
  SYSTEMTIME now;
  GetSystemTime(&now);
  EXPECT_EQ(now.wYear, 2026);
  EXPECT_EQ(now.wMonth, 12);
  EXPECT_EQ(now.wDay, 12);
}

}  // namespace
}  // namespace glossa
