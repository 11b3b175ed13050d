// libFuzzer target: any bytes as each of the record files "config", "stat" and "wbconf", read as
// start-up reads them, their texts taken as the views take them, and written back.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_globals.h"
#include "app/settings_records.h"
#include "fuzz/fuzz_scratch.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace fuzz = glossa::fuzz;

namespace {

// A handset on a fixed day whose registry names the device, as the start-up reading expects.
void SetUpOnce() {
  static const bool done = [] {
    glossa::DeviceProfile profile;
    profile.clock_unix_ms = 1797064200000;  // 2026-12-12T08:30:00Z
    profile.registry.Set(glossa::HKEY_LOCAL_MACHINE, u"Ident", u"Name", u"Fuzz handset");
    glossa::SetProgramFolder(fuzz::ScratchFolder());
    glossa::SetCurrentPlatform(glossa::MakeSimulatedPlatform(profile, fuzz::ScratchFolder()));
    return true;
  }();
  (void)done;
}

template <size_t N>
std::string Text(const char16_t (&field)[N]) {
  const std::u16string_view text = glossa::FieldText(field);
  if (text.size() > N) fuzz::Fail("a field's text runs past its field");
  return glossa::Utf16ToUtf8(text);
}

template <typename Record>
void ExpectStored(const char* name, const Record& record) {
  std::FILE* file = std::fopen((fuzz::ScratchFolder() + name).c_str(), "rb");
  if (file == nullptr) fuzz::Fail("a written record is missing");
  Record stored;
  const size_t got = std::fread(&stored, 1, sizeof stored, file);
  std::fclose(file);
  if (got != sizeof stored || std::memcmp(&stored, &record, sizeof stored) != 0)
    fuzz::Fail("a record was stored changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  for (const char* name : {glossa::kAppConfigFile, glossa::kUsageStatsFile, glossa::kWordbookPrefsFile}) {
    fuzz::WriteScratchFile(name, data, size);
  }

  glossa::AppConfig config;
  glossa::ReadAppConfig(&config);
  const std::string start_page = glossa::ProgramFolder() + Text(config.portalPage);
  std::string texts = Text(config.portalVersion) + Text(config.portalLogo) + Text(config.vendorCode);
  if (start_page.empty() && texts.empty()) fuzz::Fail("unreachable");

  // On the heap at its exact size, so that a read running past the last field (the device name)
  // is caught as an overflow.
  const auto stats_holder = std::make_unique<glossa::UsageStats>();
  glossa::UsageStats& stats = *stats_holder;
  glossa::ReadUsageStats(&stats);
  texts = Text(stats.deviceName);
  glossa::CountTraffic(glossa::TrafficDirection::kSent, static_cast<int32_t>(size), &stats);
  glossa::TakeDailyReportTurn(&stats);
  glossa::IncrementCounter(&glossa::UsageStats::AppLaunch, &stats);

  glossa::WordbookPrefs prefs;
  glossa::ReadWordbookPrefs(&prefs);

  if (!glossa::WriteAppConfig(config) || !glossa::WriteUsageStats(stats) || !glossa::WriteWordbookPrefs(prefs)) {
    fuzz::Fail("a record could not be written");
  }
  ExpectStored(glossa::kAppConfigFile, config);
  ExpectStored(glossa::kUsageStatsFile, stats);
  ExpectStored(glossa::kWordbookPrefsFile, prefs);
  return 0;
}
