/*
 * Reads a data file whole through ReadWholeFile, capped at 256 << 20 = 268435456 bytes, and
 * formats a failure as "cannot read WHAT PATH (reason)".
 */
#include "tools/lxd_build/sources/readers/source_file.h"

#include "platform/whole_file.h"

namespace glossa::lxd_build {

bool ReadSourceFile(const std::string& path, const std::string& what, std::string* out, std::string* error) {
  constexpr size_t kMaxSourceBytes = size_t{256} << 20;
  const WholeFileError why = ReadWholeFile(path, kMaxSourceBytes, out);
  if (why == WholeFileError::kNone) return true;
  *error = "cannot read " + what + " " + path + " (" + WholeFileErrorText(why) + ")";
  return false;
}

}  // namespace glossa::lxd_build
