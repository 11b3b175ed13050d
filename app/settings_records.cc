// Reading and writing the record files, and the counting rules of the usage counters.
#include "app/settings_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/app_globals.h"
#include "platform/atomic_file.h"
#include "platform/platform.h"
#include "platform/read_only_file.h"

namespace glossa {
namespace {

AppConfig app_config;
UsageStats usage_stats;

constexpr uint32_t kUnsetMarker = 0xFFFFFFFFu;
constexpr uint32_t kDeviceNameBufferBytes = 255;
constexpr int32_t kSendOverheadBytes = 20;

// Reads up to `size` bytes of the file over `record`; returns whether the file opened. Only a
// regular file counts: a folder or a device in its place reads as a missing file.
bool ReadRecordFile(const char* name, void* record, size_t size) {
  ReadOnlyFile file;
  if (!file.Open(ProgramFolder() + name)) return false;
  file.ReadAt(0, size, static_cast<char*>(record));  // a shorter file leaves the rest as it was
  return true;
}

bool WriteRecordFile(const char* name, const void* record, size_t size) {
  return ReplaceFileAtomically(ProgramFolder() + name, record, size);
}

template <typename Counter>
void StoreCounter(Counter UsageStats::*field, Counter value, UsageStats* stats) {
  std::atomic_ref<Counter>(stats->*field).store(value, std::memory_order_relaxed);
}

void FetchDeviceName(UsageStats* stats) {
  std::u16string name;
  if (!RegReadString(HKEY_LOCAL_MACHINE, u"Ident", u"Name", &name)) return;
  // The handset read the name into a 255-byte buffer; a longer value did not fit at all, and the
  // record kept no name rather than a cut one.
  if ((name.size() + 1) * sizeof(char16_t) > kDeviceNameBufferBytes) return;
  std::copy(name.begin(), name.end(), stats->deviceName);
  stats->deviceName[name.size()] = u'\0';
}

}  // namespace

AppConfig& TheAppConfig() { return app_config; }

UsageStats& TheUsageStats() { return usage_stats; }

bool ReadAppConfig(AppConfig* config) { return ReadRecordFile(kAppConfigFile, config, sizeof *config); }

bool WriteAppConfig(const AppConfig& config) { return WriteRecordFile(kAppConfigFile, &config, sizeof config); }

bool ReadUsageStats(UsageStats* stats) {
  *stats = UsageStats{};
  TakeStartupTime();
  const bool read = ReadRecordFile(kUsageStatsFile, stats, sizeof *stats);
  if (read) {
    if (stats->trafficMonth == kUnsetMarker) stats->trafficMonth = StartupTime().wMonth;
    if (stats->lastReportDay == kUnsetMarker) stats->lastReportDay = StartupTime().wDay;
  }
  if (stats->deviceName[0] == u'\0') FetchDeviceName(stats);
  return read;
}

bool WriteUsageStats(const UsageStats& stats) {
  UsageStats snapshot;
  using Field32 = uint32_t UsageStats::*;
  static constexpr Field32 kUnsignedFields[] = {
      &UsageStats::AppLaunch,
      &UsageStats::UserInput,
      &UsageStats::IndexDisplay,
      &UsageStats::NetworkQueryTotal,
      &UsageStats::NetworkQueryForced,
      &UsageStats::QueryWikiUse,
      &UsageStats::Suggest,
      &UsageStats::Voice,
      &UsageStats::Translate,
      &UsageStats::trafficMonth,
      &UsageStats::lastReportDay,
  };
  using FieldSigned = int32_t UsageStats::*;
  static constexpr FieldSigned kSignedFields[] = {
      &UsageStats::monthTrafficBytes, &UsageStats::totalTrafficBytes,   &UsageStats::localLookupsShown,
      &UsageStats::translationsShown, &UsageStats::networkQueriesShown,
  };
  for (Field32 field : kUnsignedFields) snapshot.*field = LoadCounter(field, stats);
  for (FieldSigned field : kSignedFields) snapshot.*field = LoadCounter(field, stats);
  // The device name is set once while reading the file, before any other thread counts.
  std::memcpy(snapshot.deviceName, stats.deviceName, sizeof snapshot.deviceName);
  return WriteRecordFile(kUsageStatsFile, &snapshot, sizeof snapshot);
}

bool ReadWordbookPrefs(WordbookPrefs* prefs) { return ReadRecordFile(kWordbookPrefsFile, prefs, sizeof *prefs); }

bool WriteWordbookPrefs(const WordbookPrefs& prefs) {
  return WriteRecordFile(kWordbookPrefsFile, &prefs, sizeof prefs);
}

void ClearShownStatistics(UsageStats* stats) {
  for (int32_t UsageStats::*field :
       {&UsageStats::monthTrafficBytes, &UsageStats::totalTrafficBytes, &UsageStats::localLookupsShown,
        &UsageStats::translationsShown, &UsageStats::networkQueriesShown}) {
    StoreCounter(field, 0, stats);
  }
}

void ResetReportCounters(UsageStats* stats) {
  for (uint32_t UsageStats::*field :
       {&UsageStats::AppLaunch, &UsageStats::UserInput, &UsageStats::IndexDisplay, &UsageStats::NetworkQueryTotal,
        &UsageStats::NetworkQueryForced, &UsageStats::Suggest, &UsageStats::Voice, &UsageStats::Translate}) {
    StoreCounter(field, 0u, stats);
  }
}

void CountTraffic(TrafficDirection direction, int32_t bytes, UsageStats* stats) {
  if (bytes <= 0) return;
  // Unsigned arithmetic: a block near the 32-bit limit wraps the totals as the handset's did
  // instead of overflowing.
  const int32_t amount = static_cast<int32_t>(static_cast<uint32_t>(bytes) +
                                              (direction == TrafficDirection::kSent ? kSendOverheadBytes : 0));
  AddToCounter(&UsageStats::totalTrafficBytes, amount, stats);
  AddToCounter(&UsageStats::monthTrafficBytes, amount, stats);
  const uint32_t month = StartupTime().wMonth;
  if (LoadCounter(&UsageStats::trafficMonth, *stats) != month) {
    StoreCounter(&UsageStats::trafficMonth, month, stats);
    StoreCounter(&UsageStats::monthTrafficBytes, 0, stats);
  }
}

bool TakeDailyReportTurn(UsageStats* stats) {
  const uint32_t day = StartupTime().wDay;
  uint32_t last = LoadCounter(&UsageStats::lastReportDay, *stats);
  if (last == day) return false;
  return std::atomic_ref<uint32_t>(stats->lastReportDay).compare_exchange_strong(last, day);
}

}  // namespace glossa
