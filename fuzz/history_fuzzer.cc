// libFuzzer target: any bytes as "hist.txt", loaded as the dictionary view loads it at start-up,
// stepped through, and written back.
#include <cstdint>
#include <string>
#include <vector>

#include "dict/lookup_history.h"
#include "fuzz/fuzz_scratch.h"

using glossa::HistoryLoadOutcome;
using glossa::HistoryRecord;
namespace fuzz = glossa::fuzz;
namespace hist = glossa::hist;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  std::vector<HistoryRecord> decoded;
  glossa::DecodeHistory(bytes, bytes + size, &decoded);
  if (decoded.size() > static_cast<size_t>(hist::kMaxSavedRecords)) fuzz::Fail("more records than a file holds");

  fuzz::WriteScratchFile(hist::kFileName, data, size);
  glossa::LookupHistory history;
  history.Load(fuzz::ScratchFolder() + hist::kFileName);
  if (history.records() != decoded) fuzz::Fail("the file reads differently from its bytes");
  while (history.StepOlder(u"")) {
  }
  while (history.StepNewer()) {
  }

  // Whatever was read is saved whole and reads back the same.
  if (!history.Save()) fuzz::Fail("saving failed");
  glossa::LookupHistory reloaded;
  if (reloaded.Load(fuzz::ScratchFolder() + hist::kFileName) != HistoryLoadOutcome::kComplete ||
      reloaded.records() != decoded) {
    fuzz::Fail("the saved history reads back differently");
  }
  return 0;
}
