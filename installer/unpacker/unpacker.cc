// unpacker: inflates "LXDict.zip" beside this program into "LXDict.lxd", then deletes the archive.
#include <zlib.h>

#include <cstdio>
#include <string>

#include "platform/program_folder.h"

namespace {

constexpr char kArchiveName[] = "LXDict.zip";
constexpr char kOutputName[] = "LXDict.lxd";
constexpr unsigned kCopyBufferSize = 0x4000;

enum class InflateResult {
  kNoArchive,  // the archive cannot be opened; nothing was written
  kNoOutput,   // the output cannot be created; nothing was written
  kPartial,    // the output was written but is not a whole copy
  kComplete,
};

// Copies the decompressed bytes of `archive` (a file that is not gzip is copied as it is) into
// `output`, created or truncated. kComplete only when every byte was read and written and both
// files closed cleanly; a truncated or corrupt stream gives kPartial.
InflateResult Inflate(const std::string& archive, const std::string& output) {
  gzFile in = gzopen(archive.c_str(), "rb");
  if (in == nullptr) return InflateResult::kNoArchive;
  std::FILE* out = std::fopen(output.c_str(), "wb");
  if (out == nullptr) {
    gzclose(in);
    return InflateResult::kNoOutput;
  }
  static char buffer[kCopyBufferSize];
  bool complete = false;
  for (;;) {
    const int n = gzread(in, buffer, kCopyBufferSize);
    if (n < 0) break;
    if (n == 0) {
      complete = true;
      break;
    }
    if (std::fwrite(buffer, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) break;
  }
  // Buffered bytes can still fail to reach the disk, and zlib reports a stream cut short at its end
  // only when closing, so both results decide whether the copy is whole.
  if (std::fclose(out) != 0) complete = false;
  if (gzclose(in) != Z_OK) complete = false;
  return complete ? InflateResult::kComplete : InflateResult::kPartial;
}

// The paths are built without fixed-size buffers, so a deep program folder works instead of
// overflowing or being cut short.
int UnpackDictionary() {
  const std::string folder = glossa::ExecutableFolder();
  const std::string archive = folder + kArchiveName;
  const std::string output = folder + kOutputName;

  // The archive goes only after a whole copy, so a failed unpacking can be run again. A partial
  // dictionary would look usable, so it is removed. Without an archive (a second run) nothing
  // changes.
  switch (Inflate(archive, output)) {
    case InflateResult::kComplete:
      std::remove(archive.c_str());
      break;
    case InflateResult::kPartial:
      std::remove(output.c_str());
      break;
    case InflateResult::kNoArchive:
    case InflateResult::kNoOutput:
      break;
  }
  return 0;
}

}  // namespace

int main() { return UnpackDictionary(); }
