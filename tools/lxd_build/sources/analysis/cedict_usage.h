// How productive each Chinese word is inside CC-CEDICT: the number of other entries that
// contain it. With no Chinese frequency list among the data sets, this stands in for how common
// a word or a reading is (书 and 电脑 occur in many compounds; rare variants in almost none).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/lxd_build/sources/readers/cedict_reader.h"

namespace glossa::lxd_build {

class CedictUsage {
 public:
  explicit CedictUsage(const std::vector<CedictEntry>& entries);

  // Entries whose simplified form contains `simplified` as a proper part.
  int WordCount(std::string_view simplified) const;

  // The same, counting only occurrences read with `numbered_pinyin` (case-insensitive), for
  // telling a character's common reading from its rare ones (行 xing2 vs. hang2).
  int ReadingCount(std::string_view simplified, std::string_view numbered_pinyin) const;

 private:
  std::unordered_map<std::string, int> words_;
  std::unordered_map<std::string, int> readings_;
};

}  // namespace glossa::lxd_build
