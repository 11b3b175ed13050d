// The record files "config", "stat" and "wbconf" and the counting rules of the usage counters.
#include "app/settings_records.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/app_globals.h"
#include "tests/shell/shell_fixture.h"

namespace glossa {
namespace {

using testing::kDecember12;
using testing::ScopedPlatform;
using testing::TempFolder;

using testing::ReadWholeFile;

// Plants a record file holding the raw bytes of a struct, exactly as they are laid out in memory.
void WriteBytes(const std::string& path, const void* data, size_t size) {
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A simulated handset on 2026-12-12 whose registry names the device `device_name` (none when
// empty), with the program folder in a scratch folder.
class SettingsRecordsTest : public ::testing::Test {
 protected:
  // The old scope is ended before the new platform is made, so the two never overlap. An empty
  // name leaves Ident\Name unset instead of storing an empty string.
  void UseHandset(std::u16string device_name) {
    DeviceProfile profile;
    profile.clock_unix_ms = kDecember12;
    if (!device_name.empty()) profile.registry.Set(HKEY_LOCAL_MACHINE, u"Ident", u"Name", std::move(device_name));
    scoped_.reset();
    scoped_ = std::make_unique<ScopedPlatform>(MakeSimulatedPlatform(profile, folder_.path()));
  }
  void SetUp() override { UseHandset(u"Test handset"); }
  // The folder path ends with a separator, so names are appended directly.
  std::string PathOf(const char* name) const { return folder_.path() + name; }

  TempFolder folder_;
  std::unique_ptr<ScopedPlatform> scoped_;
};

// Without files, both reads return false and fill in defaults. The usage record is zero up to
// deviceName, deviceName comes from the registry, and the reading sets StartupTime from the
// platform clock. The config record is written as 208 bytes and the stat record as exactly the 576
// bytes of the struct. The vendor code at offset 160 takes 9 UTF-16LE units plus a terminator, 20
// bytes, and the 32-bit field at offset 192 holds 1 in little-endian order.
TEST_F(SettingsRecordsTest, FirstStartWithoutFilesUsesDefaultsAndWritesFullRecords) {
  AppConfig config;
  EXPECT_FALSE(ReadAppConfig(&config));
  EXPECT_EQ(std::u16string(config.portalVersion), u"0");
  EXPECT_EQ(std::u16string(config.portalPage), u"index.htm");
  EXPECT_EQ(std::u16string(config.portalLogo), u"logo.jpg");
  EXPECT_EQ(std::u16string(config.vendorCode), u"lexoroweb");
  EXPECT_EQ(config.versionMajor, 1);
  EXPECT_EQ(config.versionMinor, 0);
  EXPECT_EQ(config.versionBuild, 0);
  EXPECT_EQ(config.downloadBaikeImages, 1);

  UsageStats stats;
  stats.Voice = 9;  // reading starts from a zero-filled record
  EXPECT_FALSE(ReadUsageStats(&stats));
  UsageStats zero;
  EXPECT_EQ(std::memcmp(&stats, &zero, offsetof(UsageStats, deviceName)), 0);
  EXPECT_EQ(std::u16string(stats.deviceName), u"Test handset");
  EXPECT_EQ(StartupTime().wMonth, 12);
  EXPECT_EQ(StartupTime().wDay, 12);

  ASSERT_TRUE(WriteAppConfig(config));
  ASSERT_TRUE(WriteUsageStats(stats));
  EXPECT_EQ(ReadWholeFile(PathOf("config")).size(), 208u);
  const std::string stat = ReadWholeFile(PathOf("stat"));
  ASSERT_EQ(stat.size(), 576u);
  EXPECT_EQ(std::memcmp(stat.data(), &stats, 576), 0);
  // Text fields are UTF-16LE with the rest of the field zero.
  const std::string image = ReadWholeFile(PathOf("config"));
  EXPECT_EQ(image.substr(160, 20), std::string("l\0e\0x\0o\0r\0o\0w\0e\0b\0\0\0", 20));
  EXPECT_EQ(image.substr(192, 4), std::string("\1\0\0\0", 4));
}

// A 32-byte file covers only portalVersion. The reading takes the bytes present, returns true, and
// leaves every later field at its default.
TEST_F(SettingsRecordsTest, ShortConfigFileLeavesTheRestAtDefaults) {
  const char16_t version[16] = u"7";
  WriteBytes(PathOf("config"), version, sizeof version);
  AppConfig config;
  EXPECT_TRUE(ReadAppConfig(&config));
  EXPECT_EQ(std::u16string(config.portalVersion), u"7");
  EXPECT_EQ(std::u16string(config.portalPage), u"index.htm");
  EXPECT_EQ(config.versionMajor, 1);
}

// A directory or a FIFO with a record's name reads as a missing file: false, with defaults kept.
TEST_F(SettingsRecordsTest, RecordFilesThatAreNotFilesReadAsMissing) {
  ASSERT_EQ(::mkdir(PathOf("config").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(PathOf("wbconf").c_str(), 0600), 0);  // reading must not wait for a writer
  AppConfig config;
  EXPECT_FALSE(ReadAppConfig(&config));
  EXPECT_EQ(std::u16string(config.portalPage), u"index.htm");
  WordbookPrefs prefs;
  EXPECT_FALSE(ReadWordbookPrefs(&prefs));
  EXPECT_EQ(prefs.sortNewestFirst, 1);
}

// 0xFFFFFFFF marks an unset month or day, which is replaced by the startup month or day (12). 0 is
// a real value and is kept. Other fields, such as AppLaunch, are read as stored.
TEST_F(SettingsRecordsTest, UnsetMonthAndDayAreReplacedByTheStartupDate) {
  const std::pair<uint32_t, uint32_t> cases[][2] = {
      // {stored month, stored day}, {month after reading, day after reading}
      {{0xFFFFFFFFu, 0xFFFFFFFFu}, {12, 12}},
      {{3, 0xFFFFFFFFu}, {3, 12}},
      {{0xFFFFFFFFu, 0}, {12, 0}},
  };
  for (const auto& c : cases) {
    UsageStats stored;
    stored.AppLaunch = 5;
    stored.trafficMonth = c[0].first;
    stored.lastReportDay = c[0].second;
    WriteBytes(PathOf("stat"), &stored, sizeof stored);
    UsageStats stats;
    EXPECT_TRUE(ReadUsageStats(&stats));
    EXPECT_EQ(stats.AppLaunch, 5u);
    EXPECT_EQ(stats.trafficMonth, c[1].first);
    EXPECT_EQ(stats.lastReportDay, c[1].second);
  }
}

// A stored name wins over the registry. An empty stored name takes the registry name only if that
// name fits with its terminator: 126 units do, 127 leave the name empty rather than cut short.
TEST_F(SettingsRecordsTest, DeviceNameComesFromTheRegistryOnlyWhenTheRecordHasNone) {
  const std::u16string fits(126, u'n');      // 254 bytes with its terminator
  const std::u16string too_long(127, u'n');  // 256 bytes: more than the 255-byte buffer
  struct Case {
    const char16_t* stored;
    std::u16string registry;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"Old name", u"New name", u"Old name"},
      {u"", u"New name", u"New name"},
      {u"", u"", u""},
      {u"", fits, fits},
      {u"", too_long, u""},
  };
  for (const Case& c : cases) {
    UseHandset(c.registry);
    UsageStats stored;
    // copy writes no terminator; the rest of deviceName keeps the zeros of the default-constructed
    // record.
    std::u16string_view(c.stored).copy(stored.deviceName, 255);
    WriteBytes(PathOf("stat"), &stored, sizeof stored);
    UsageStats stats;
    ReadUsageStats(&stats);
    EXPECT_EQ(std::u16string(stats.deviceName), c.expected) << c.registry.size();
  }
}

// StartupTime is December, and the stored month is 11. A sent block of 100 counts as 120. The
// first block adds only to the total (1000 becomes 1120), after which the month total is reset to
// 0 and trafficMonth set to 12. After that, both totals grow: +120 for a sent block and +50 for 50
// bytes received, which counts as is. Zero and negative sizes change nothing.
TEST_F(SettingsRecordsTest, TrafficIsCountedWithSendOverheadAndTheMonthResetsAfterTheAddition) {
  ReadUsageStats(&TheUsageStats());  // StartupTime: December 12
  UsageStats stats;
  stats.trafficMonth = 11;
  stats.monthTrafficBytes = 500;
  stats.totalTrafficBytes = 1000;
  struct Step {
    TrafficDirection direction;
    int32_t bytes;
    int32_t total;
    int32_t month;
  };
  const Step steps[] = {
      {TrafficDirection::kSent, 100, 1120, 0},  // first block of a new month: total only
      {TrafficDirection::kSent, 100, 1240, 120},   {TrafficDirection::kReceived, 50, 1290, 170},
      {TrafficDirection::kReceived, 0, 1290, 170}, {TrafficDirection::kSent, -5, 1290, 170},
  };
  for (const Step& s : steps) {
    CountTraffic(s.direction, s.bytes, &stats);
    EXPECT_EQ(stats.totalTrafficBytes, s.total) << s.bytes;
    EXPECT_EQ(stats.monthTrafficBytes, s.month) << s.bytes;
    EXPECT_EQ(stats.trafficMonth, 12u);
  }
}

// Words 9..13 are zeroed and the other 11 of the first 16 keep their values; fields after word 15
// are not checked.
TEST_F(SettingsRecordsTest, ClearingTheStatisticsLeavesTheReportCounters) {
  UsageStats stats;
  uint32_t* fields = reinterpret_cast<uint32_t*>(&stats);
  for (uint32_t i = 0; i < 16; ++i) fields[i] = 100 + i;
  ClearShownStatistics(&stats);
  for (uint32_t i = 0; i < 16; ++i) {
    const bool cleared = i >= 9 && i <= 13;  // offsets 36..52
    EXPECT_EQ(fields[i], cleared ? 0 : 100 + i) << "offset " << i * 4;
  }
}

// The complement of the clearing above, less word 5: words 0..8 go to zero and words 9..15 keep
// their values.
TEST_F(SettingsRecordsTest, AnsweredReportResetsItsCountersButQueryWikiUse) {
  UsageStats stats;
  uint32_t* fields = reinterpret_cast<uint32_t*>(&stats);
  for (uint32_t i = 0; i < 16; ++i) fields[i] = 100 + i;
  ResetReportCounters(&stats);
  for (uint32_t i = 0; i < 16; ++i) {
    const bool reset = i <= 8 && i != 5;  // offsets 0..32 except QueryWikiUse at 20
    EXPECT_EQ(fields[i], reset ? 0 : 100 + i) << "offset " << i * 4;
  }
}

// With a stored day of 11 and a startup day of 12, the first call takes the turn and stores 12, so
// a second call on the same day is refused.
TEST_F(SettingsRecordsTest, ReportGoesOutOnceADay) {
  ReadUsageStats(&TheUsageStats());  // StartupTime: December 12
  UsageStats stats;
  stats.lastReportDay = 11;
  EXPECT_TRUE(TakeDailyReportTurn(&stats));
  EXPECT_EQ(stats.lastReportDay, 12u);
  EXPECT_FALSE(TakeDailyReportTurn(&stats));
}

// Each thread adds 100000 to each counter. Totals of exactly twice that show no increment was
// lost. trafficMonth already equals the startup month, so a received byte adds 1 to both traffic
// totals with no reset.
TEST_F(SettingsRecordsTest, IncrementsFromTwoThreadsAreNotLost) {
  ReadUsageStats(&TheUsageStats());
  UsageStats stats;
  stats.trafficMonth = 12;
  constexpr int kPerThread = 100000;
  auto count = [&stats] {
    for (int i = 0; i < kPerThread; ++i) {
      IncrementCounter(&UsageStats::UserInput, &stats);
      IncrementCounter(&UsageStats::localLookupsShown, &stats);
      CountTraffic(TrafficDirection::kReceived, 1, &stats);
    }
  };
  std::thread a(count);
  std::thread b(count);
  a.join();
  b.join();
  EXPECT_EQ(stats.UserInput, 2u * kPerThread);
  EXPECT_EQ(stats.localLookupsShown, 2 * kPerThread);
  EXPECT_EQ(stats.totalTrafficBytes, 2 * kPerThread);
  EXPECT_EQ(stats.monthTrafficBytes, 2 * kPerThread);
}

// The stat record is 576 bytes, above the 100-byte limit. SIGXFSZ is ignored so that the oversized
// write fails with an error instead of ending the test process. The limit and the handler are
// restored before any check, so the checks and the test output run without the limit. The old file
// must be byte-identical, and the single folder entry shows the temporary copy was removed.
TEST_F(SettingsRecordsTest, WriteCutShortByTheFileSizeLimitLeavesTheOldFileWhole) {
  UsageStats old_stats;
  old_stats.AppLaunch = 41;
  std::u16string_view(u"Old handset").copy(old_stats.deviceName, 255);
  ASSERT_TRUE(WriteUsageStats(old_stats));
  const std::string before = ReadWholeFile(PathOf("stat"));

  // A file size limit of 100 bytes stops the write of the new record part-way, as a crash or a
  // full disk would; writing the file in place would leave 100 bytes of it behind.
  UsageStats new_stats = old_stats;
  new_stats.AppLaunch = 42;
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 100;
  void (*saved_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool written = WriteUsageStats(new_stats);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_handler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadWholeFile(PathOf("stat")), before);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) ++entries;
  EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

// With the program folder pointing at a folder that does not exist, all three writers return false
// instead of creating it.
TEST_F(SettingsRecordsTest, FileThatCannotBeCreatedIsSkipped) {
  SetProgramFolder(folder_.path() + "no-such-folder/");
  EXPECT_FALSE(WriteAppConfig(AppConfig{}));
  EXPECT_FALSE(WriteUsageStats(UsageStats{}));
  EXPECT_FALSE(WriteWordbookPrefs(WordbookPrefs{}));
}

// Before any file exists, sortNewestFirst and showTranslations default to 1 and the three review
// flags to 0. The five values are stored in 20 bytes and read back identical.
TEST_F(SettingsRecordsTest, WordbookPrefsKeepTheViewDefaultsUntilAFileExists) {
  WordbookPrefs prefs;
  EXPECT_FALSE(ReadWordbookPrefs(&prefs));
  EXPECT_EQ(prefs.sortNewestFirst, 1);
  EXPECT_EQ(prefs.showTranslations, 1);
  EXPECT_EQ(prefs.reviewLoop + prefs.reviewRandomOrder + prefs.reviewHideTranslation, 0);
  prefs = WordbookPrefs{0, 1, 1, 0, 1};
  ASSERT_TRUE(WriteWordbookPrefs(prefs));
  EXPECT_EQ(ReadWholeFile(PathOf("wbconf")).size(), 20u);
  WordbookPrefs read;
  EXPECT_TRUE(ReadWordbookPrefs(&read));
  EXPECT_EQ(std::memcmp(&read, &prefs, sizeof prefs), 0);
}

}  // namespace
}  // namespace glossa
