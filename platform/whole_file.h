// Reading a whole file into memory, with a bound on its size.
#pragma once

#include <cstddef>
#include <string>

namespace glossa {

// Why ReadWholeFile failed.
enum class WholeFileError {
  kNone,
  kMissing,     // no such file (after ResolvePathIgnoringCase)
  kNotRegular,  // a folder, a device, a pipe: nothing a program keeps its data in
  kTooLarge,    // more than `max_bytes` bytes, also when it grows while being read
  kUnreadable,  // no permission, or a read error
};

// A short English reason for messages ("not a regular file", ...); "" for kNone.
const char* WholeFileErrorText(WholeFileError error);

// Reads the regular file at `path` (resolved with ResolvePathIgnoringCase) into *out. Returns kNone
// on success. On failure *out is left empty. Files over `max_bytes` are refused rather than cut
// short, so a caller never mistakes the front of a file for all of it; devices such as /dev/zero
// and folders are refused before anything is read.
WholeFileError ReadWholeFile(const std::string& path, size_t max_bytes, std::string* out);

// The same, for callers that only need to know whether it worked.
inline bool ReadWholeFile(const std::string& path, std::string* out, size_t max_bytes = 64u << 20) {
  return ReadWholeFile(path, max_bytes, out) == WholeFileError::kNone;
}

}  // namespace glossa
