// The settings and counters records and their files "config", "stat" and "wbconf".
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace glossa {

// Each file is the raw image of its record: little-endian 32-bit integers and UTF-16LE text
// fields, NUL-terminated inside their width with the rest zero; no header, no version.
static_assert(std::endian::native == std::endian::little, "the record files are little-endian images");

// The text of a fixed-width field: up to its first NUL, or the whole width when a damaged or
// foreign file left none. Every read of a record's text goes through here, since the file alone
// decides what the field holds and a missing terminator must not carry a read into the next field
// or past the record.
template <size_t N>
std::u16string_view FieldText(const char16_t (&field)[N]) {
  const std::u16string_view whole(field, N);
  return whole.substr(0, whole.find(u'\0'));
}

// "config", 208 bytes. A default-constructed record holds the compiled-in defaults, which are the
// values of a first start without the file.
struct AppConfig {
  char16_t portalVersion[16] = u"0";       // decimal version of the portal page files
  char16_t portalPage[32] = u"index.htm";  // file name of the portal start page
  char16_t portalLogo[32] = u"logo.jpg";   // file name of the portal logo
  char16_t vendorCode[16] = u"lexoroweb";  // stands in for the vendor placeholder of requests
  int32_t versionMajor = 1;
  int32_t versionMinor = 0;
  int32_t versionBuild = 0;
  int32_t downloadBaikeImages = 1;  // 1: encyclopedia articles come with their images
};

static_assert(sizeof(AppConfig) == 208 && std::is_standard_layout_v<AppConfig>);
static_assert(offsetof(AppConfig, portalVersion) == 0 && offsetof(AppConfig, portalPage) == 32 &&
              offsetof(AppConfig, portalLogo) == 96 && offsetof(AppConfig, vendorCode) == 160 &&
              offsetof(AppConfig, versionMajor) == 192 && offsetof(AppConfig, versionMinor) == 196 &&
              offsetof(AppConfig, versionBuild) == 200 && offsetof(AppConfig, downloadBaikeImages) == 204);

// "stat", 576 bytes. A default-constructed record is all zero, as a first start without the file.
//
// The first nine fields are the report counters sent once a day; the next five are shown in the
// statistics dialog. Fields are changed from the UI thread and the network worker at once, so
// every change goes through IncrementCounter, AddToCounter or the functions below, each of which
// is atomic per field.
struct UsageStats {
  uint32_t AppLaunch = 0;
  uint32_t UserInput = 0;
  uint32_t IndexDisplay = 0;
  uint32_t NetworkQueryTotal = 0;
  uint32_t NetworkQueryForced = 0;
  uint32_t QueryWikiUse = 0;
  uint32_t Suggest = 0;
  uint32_t Voice = 0;
  uint32_t Translate = 0;
  int32_t monthTrafficBytes = 0;  // network bytes of trafficMonth
  int32_t totalTrafficBytes = 0;  // network bytes since the last clearing
  int32_t localLookupsShown = 0;  // lifetime counters of the statistics dialog
  int32_t translationsShown = 0;
  int32_t networkQueriesShown = 0;
  uint32_t trafficMonth = 0;   // 1..12, the month monthTrafficBytes belongs to
  uint32_t lastReportDay = 0;  // 1..31, the day the usage report was last sent
  char16_t deviceName[256] = {};
};

static_assert(sizeof(UsageStats) == 576 && std::is_standard_layout_v<UsageStats>);
static_assert(offsetof(UsageStats, AppLaunch) == 0 && offsetof(UsageStats, UserInput) == 4 &&
              offsetof(UsageStats, IndexDisplay) == 8 && offsetof(UsageStats, NetworkQueryTotal) == 12 &&
              offsetof(UsageStats, NetworkQueryForced) == 16 && offsetof(UsageStats, QueryWikiUse) == 20 &&
              offsetof(UsageStats, Suggest) == 24 && offsetof(UsageStats, Voice) == 28 &&
              offsetof(UsageStats, Translate) == 32 && offsetof(UsageStats, monthTrafficBytes) == 36 &&
              offsetof(UsageStats, totalTrafficBytes) == 40 && offsetof(UsageStats, localLookupsShown) == 44 &&
              offsetof(UsageStats, translationsShown) == 48 && offsetof(UsageStats, networkQueriesShown) == 52 &&
              offsetof(UsageStats, trafficMonth) == 56 && offsetof(UsageStats, lastReportDay) == 60 &&
              offsetof(UsageStats, deviceName) == 64);
static_assert(alignof(UsageStats) >= std::atomic_ref<uint32_t>::required_alignment &&
              alignof(UsageStats) >= std::atomic_ref<int32_t>::required_alignment);

// "wbconf", 20 bytes: the wordbook view's five settings. A default-constructed record holds the
// view's defaults, which a present file overwrites.
struct WordbookPrefs {
  int32_t sortNewestFirst = 1;   // 1: newest first; 0: alphabetical
  int32_t showTranslations = 1;  // 1: translations shown in the list
  int32_t reviewLoop = 0;
  int32_t reviewRandomOrder = 0;
  int32_t reviewHideTranslation = 0;
};

static_assert(sizeof(WordbookPrefs) == 20 && std::is_standard_layout_v<WordbookPrefs>);

inline constexpr char kAppConfigFile[] = "config";
inline constexpr char kUsageStatsFile[] = "stat";
inline constexpr char kWordbookPrefsFile[] = "wbconf";

// The process-wide records. They live from first use to process end; TheAppConfig is read at
// start-up and changed on the UI thread, TheUsageStats from any thread as described above.
AppConfig& TheAppConfig();
UsageStats& TheUsageStats();

// ---- Files. Paths are ProgramFolder() plus the file name.

// Reads "config" over `*config`; a shorter file leaves the rest as it was, a missing or
// unreadable one (or a folder, device or pipe in its place) leaves all of it. Returns whether the
// file was read.
bool ReadAppConfig(AppConfig* config);

// Replaces "config" with the 208 bytes of `config` (see ReplaceFileAtomically: never a truncated
// file). A file that cannot be written is skipped: returns false and changes nothing on disk.
bool WriteAppConfig(const AppConfig& config);

// Zero-fills `*stats`, takes StartupTime, reads "stat" over the record (a shorter file leaves the
// rest zero), then replaces trafficMonth and lastReportDay holding 0xFFFFFFFF by the month and day
// of StartupTime. When the record then holds no device name, copies HKLM "Ident" "Name" into it if
// that string fits a 255-byte buffer with its terminator; otherwise the name stays empty. Returns
// whether the file was read.
bool ReadUsageStats(UsageStats* stats);

// Replaces "stat" with the 576 bytes of `stats`, taking each counter atomically, so counting on
// other threads may go on meanwhile. False, and nothing changed on disk, when it cannot be written.
bool WriteUsageStats(const UsageStats& stats);

// Reads "wbconf" over `*prefs` as ReadAppConfig does.
bool ReadWordbookPrefs(WordbookPrefs* prefs);

// Replaces "wbconf" with the 20 bytes of `prefs`, as WriteAppConfig does.
bool WriteWordbookPrefs(const WordbookPrefs& prefs);

// ---- Counters

// Adds 1 (or `amount`, wrapping around) to one counter of `*stats` atomically, e.g.
// IncrementCounter(&UsageStats::UserInput).
template <typename Counter>
requires std::is_same_v<Counter, uint32_t> || std::is_same_v<Counter, int32_t>
void AddToCounter(Counter UsageStats::*field, Counter amount, UsageStats* stats = &TheUsageStats()) {
  std::atomic_ref<Counter>(stats->*field).fetch_add(amount, std::memory_order_relaxed);
}

template <typename Counter>
requires std::is_same_v<Counter, uint32_t> || std::is_same_v<Counter, int32_t>
void IncrementCounter(Counter UsageStats::*field, UsageStats* stats = &TheUsageStats()) {
  AddToCounter(field, Counter{1}, stats);
}

// Reads one counter atomically.
template <typename Counter>
requires std::is_same_v<Counter, uint32_t> || std::is_same_v<Counter, int32_t> Counter
LoadCounter(Counter UsageStats::*field, const UsageStats& stats = TheUsageStats()) {
  return std::atomic_ref<Counter>(const_cast<Counter&>(stats.*field)).load(std::memory_order_relaxed);
}

// The statistics dialog's clearing: sets the two traffic totals and the three lifetime counters
// (offsets 36..52) to 0; the report counters are left alone.
void ClearShownStatistics(UsageStats* stats = &TheUsageStats());

// After an answered usage report: sets the report counters to 0 except QueryWikiUse, which keeps
// counting across reports.
void ResetReportCounters(UsageStats* stats = &TheUsageStats());

enum class TrafficDirection { kSent, kReceived };

// Counts `bytes` (> 0; anything else is ignored) moved by one socket send or receive: both totals
// grow by bytes + 20 for a send (the protocol overhead of one block) and by bytes for a receive.
// Then, when the month of StartupTime is not trafficMonth, trafficMonth becomes that month and the
// month total 0; so the block that meets a new month counts in the overall total only.
void CountTraffic(TrafficDirection direction, int32_t bytes, UsageStats* stats = &TheUsageStats());

// The once-a-day report gate: when the day of StartupTime differs from lastReportDay, sets
// lastReportDay to that day and returns true (the report goes out now); otherwise false. Of
// several threads asking at once, only one gets true.
bool TakeDailyReportTurn(UsageStats* stats = &TheUsageStats());

}  // namespace glossa
