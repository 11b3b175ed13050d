// unpacker: inflates "LXDict.zip" beside this program into "LXDict.lxd", then deletes the archive.
#include <zlib.h>

#include <cstdio>
#include <string>

#include "platform/atomic_file.h"
#include "platform/program_folder.h"

namespace {

constexpr char kArchiveName[] = "LXDict.zip";
constexpr char kOutputName[] = "LXDict.lxd";
constexpr unsigned kCopyBufferSize = 0x4000;

// No shipped dictionary comes near this; an archive that inflates past it is not ours.
constexpr size_t kMaxOutputBytes = size_t{1} << 30;

enum class InflateResult {
  kNoArchive,  // the archive cannot be opened; nothing was written
  kNoOutput,   // the output cannot be written; nothing was written
  kPartial,    // the stream is cut short, corrupt or too large; nothing was written
  kComplete,
};

// Replaces `output` by the decompressed bytes of `archive` (a file that is not gzip is copied as it
// is). The whole stream is read before anything is written, and the output is replaced atomically,
// so that neither a damaged archive nor a kill part-way leaves a dictionary that is only partly
// there. zlib reports a stream cut short at its end only when closing, so that decides as well.
InflateResult Inflate(const std::string& archive, const std::string& output) {
  gzFile in = gzopen(archive.c_str(), "rb");
  if (in == nullptr) return InflateResult::kNoArchive;
  std::string bytes;
  bool complete = false;
  for (;;) {
    const size_t filled = bytes.size();
    if (filled >= kMaxOutputBytes) break;
    bytes.resize(filled + kCopyBufferSize);
    const int n = gzread(in, bytes.data() + filled, kCopyBufferSize);
    bytes.resize(filled + static_cast<size_t>(n > 0 ? n : 0));
    if (n < 0) break;
    if (n == 0) {
      complete = true;
      break;
    }
  }
  if (gzclose(in) != Z_OK) complete = false;
  if (!complete) return InflateResult::kPartial;
  return glossa::ReplaceFileAtomically(output, bytes.data(), bytes.size()) ? InflateResult::kComplete
                                                                           : InflateResult::kNoOutput;
}

// The paths are built without fixed-size buffers, so a deep program folder works instead of
// overflowing or being cut short.
int UnpackDictionary() {
  const std::string folder = glossa::ExecutableFolder();
  const std::string archive = folder + kArchiveName;
  const std::string output = folder + kOutputName;

  // The archive goes only after a whole copy, so a failed unpacking can be run again; until then an
  // earlier dictionary stays as it was. Without an archive (a second run) nothing changes.
  if (Inflate(archive, output) == InflateResult::kComplete) std::remove(archive.c_str());
  return 0;
}

}  // namespace

int main() { return UnpackDictionary(); }
