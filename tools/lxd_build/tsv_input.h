// Reading the headword/definition TSV files that lxd-build takes.
#pragma once

#include <string>
#include <vector>

#include "dict/lxd_writer.h"

namespace glossa::lxd_build {

// The records of one TSV file, and the 1-based line each came from.
struct TsvInput {
  std::vector<DictRecord> records;
  std::vector<size_t> lines;
};

// Reads `path`: one `headword<TAB>definition` per line, the definition stored as it stands (its
// own lines separated by backslash + "n"). Empty lines are skipped and a trailing "\r" is dropped.
// Returns false with "PATH:LINE: reason" in `*error` for a line without a tab, with a second tab,
// or with an empty headword, and "PATH: reason" when the file cannot be read.
bool ReadTsv(const std::string& path, TsvInput* input, std::string* error);

}  // namespace glossa::lxd_build
