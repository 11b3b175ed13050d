// Which CC-CEDICT entries mention an English word in their glosses. A Chinese word that many
// entries mentioning "dog" are built on (狗 in 热狗, 小狗, 狗肉) is the everyday word for it;
// a rare character glossed "dog" is built on by none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lxd_build/sources/readers/cedict_reader.h"

namespace glossa::lxd_build {

class GlossWordIndex {
 public:
  explicit GlossWordIndex(const std::vector<CedictEntry>& entries);

  // Entries (indexes into the list given to the constructor, ascending, no repeats) whose
  // glosses hold `lower_word`, its plural, or for words of four letters or more, a word that
  // starts with it ("book" -> "bookstore").
  std::vector<uint32_t> EntriesMentioning(std::string_view lower_word) const;

 private:
  // Sorted by word, so the words starting with a prefix form one run.
  std::vector<std::pair<std::string, std::vector<uint32_t>>> postings_;
};

}  // namespace glossa::lxd_build
