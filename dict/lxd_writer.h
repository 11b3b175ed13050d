// Writes a dictionary file in the "lxdict.lxd" format from headword/definition records.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dict/dict_kind.h"

namespace glossa {

// One entry as it will be stored: both texts are UTF-8. The definition is stored byte for byte
// (lines separated by backslash + "n"; in the English part the phonetic is coded between slashes).
struct DictRecord {
  std::string headword;
  std::string definition;
};

struct LxdWriterOptions {
  // A block is closed before the record that would take it past this size; a block always
  // holds at least one record.
  size_t block_bytes = 1024;
};

// Why a write was refused. `index` is the position of the offending record in the caller's
// vector for `kind` (before sorting), so tools can name the input line.
struct LxdWriteError {
  DictKind kind = kDictNone;
  size_t index = 0;
  size_t other_index = 0;  // for a duplicate key: the earlier record with the same key
  std::string message;
};

// Sorts each part by key order (every UTF-16 unit lower-cased, compared as unsigned 16-bit
// numbers, a proper prefix first) and writes the file to `path`.
// Refuses, leaving no file behind, when a headword is empty or contains the record's end
// character ("," and ";" after the first byte), when a definition exceeds 255 bytes, when two
// headwords of one part have the same key, or when a region does not fit the format's 6-digit
// offsets. Returns false and fills `*error` on refusal or I/O failure (index is then unused).
bool WriteLxdFile(const std::string& path, const std::vector<DictRecord>& english,
                  const std::vector<DictRecord>& chinese, const LxdWriterOptions& options, LxdWriteError* error);

}  // namespace glossa
