/*
 * Builds a word-to-entries index over the English glosses of CC-CEDICT entries and answers lookups
 * against it. The constructor collects each lower-cased letter run into a hash map of ascending
 * entry ids. It then moves the pairs into postings_, sorted by word. EntriesMentioning
 * binary-searches that vector for an exact word, its plurals or a prefix run, and merges the hits.
 */
#include "tools/lxd_build/sources/analysis/gloss_word_index.h"

#include <algorithm>
#include <unordered_map>

#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

constexpr size_t kShortestPrefix = 4;

}  // namespace

GlossWordIndex::GlossWordIndex(const std::vector<CedictEntry>& entries) {
  std::unordered_map<std::string, std::vector<uint32_t>> map;
  std::string word;
  for (size_t e = 0; e < entries.size(); ++e) {
    const auto id = static_cast<uint32_t>(e);
    for (const std::string& gloss : entries[e].glosses) {
      // The loop runs one step past the end so that a word closing the gloss is flushed; any
      // non-letter ends a word, so "don't" yields "don" and "t".
      for (size_t i = 0; i <= gloss.size(); ++i) {
        if (i < gloss.size() && IsAsciiLetter(gloss[i])) {
          word.push_back(AsciiLower(gloss[i]));
          continue;
        }
        if (!word.empty()) {
          std::vector<uint32_t>& list = map[word];
          // Entries are scanned by ascending id, so a word repeated within one entry can only
          // match the list's last id; each list stays sorted and repeat-free.
          if (list.empty() || list.back() != id) list.push_back(id);
          word.clear();
        }
      }
    }
  }
  postings_.reserve(map.size());
  for (auto& [w, list] : map) postings_.emplace_back(w, std::move(list));
  std::sort(postings_.begin(), postings_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<uint32_t> GlossWordIndex::EntriesMentioning(std::string_view lower_word) const {
  std::vector<uint32_t> out;
  if (lower_word.empty()) return out;
  const auto append = [&](const std::vector<uint32_t>& list) { out.insert(out.end(), list.begin(), list.end()); };
  const auto less = [](const auto& posting, std::string_view w) { return posting.first < w; };
  if (lower_word.size() >= kShortestPrefix) {
    for (auto it = std::lower_bound(postings_.begin(), postings_.end(), lower_word, less);
         it != postings_.end() && StartsWith(it->first, lower_word); ++it) {
      append(it->second);
    }
  } else {
    const std::string forms[] = {std::string(lower_word), std::string(lower_word) + "s",
                                 std::string(lower_word) + "es"};
    for (const std::string& form : forms) {
      const auto it = std::lower_bound(postings_.begin(), postings_.end(), form, less);
      if (it != postings_.end() && it->first == form) append(it->second);
    }
  }
  // Hits from several words overlap, e.g. "book" and "books" in one entry, so the merged ids are
  // sorted and deduplicated.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace glossa::lxd_build
