/*
 * Counts, across all CC-CEDICT entries, how many entries contain each shorter Chinese word, and
 * each word read with a given pinyin, as a proper part. The constructor does all the counting
 * once. WordCount and ReadingCount are then plain lookups that return 0 for anything never seen.
 * Reading keys are built by ReadingKey in the same way during counting and during lookup.
 */
#include "tools/lxd_build/sources/analysis/cedict_usage.h"

#include <unordered_set>

#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

// Compounds longer than this say little about their parts.
constexpr size_t kLongestPart = 4;

// Joins the simplified text and the lowercased pinyin with a tab, so ("行", "xing2") becomes
// "行\txing2".
std::string ReadingKey(std::string_view simplified, std::string_view lower_pinyin) {
  std::string key(simplified);
  key.push_back('\t');
  key.append(lower_pinyin);
  return key;
}

}  // namespace

CedictUsage::CedictUsage(const std::vector<CedictEntry>& entries) {
  std::unordered_set<std::string> seen_words, seen_readings;
  std::vector<size_t> starts;
  for (const CedictEntry& entry : entries) {
    const std::string_view simp = entry.simplified;
    starts.clear();
    // Records the byte offset of each code point, then appends simp.size() as an end sentinel.
    // That makes starts[b + n] - starts[b] the byte length of n characters: "电脑", at three UTF-8
    // bytes per character, gives {0, 3, 6}.
    for (size_t pos = 0; pos < simp.size();) {
      starts.push_back(pos);
      NextCodePoint(simp, &pos);
    }
    const size_t length = starts.size();
    starts.push_back(simp.size());
    std::vector<std::string_view> syllables;
    for (std::string_view s : Split(entry.pinyin, ' ')) {
      if (!s.empty()) syllables.push_back(s);
    }
    // Readings are counted only when there is exactly one syllable per character. Otherwise parts
    // cannot be paired with their pinyin, and only word counts grow.
    const bool aligned = syllables.size() == length;
    const std::string lower_pinyin = AsciiLower(entry.pinyin);
    std::vector<std::string_view> lower_syllables;
    if (aligned) {
      for (std::string_view s : Split(lower_pinyin, ' ')) {
        if (!s.empty()) lower_syllables.push_back(s);
      }
    }
    // Cleared for each entry, so an entry adds at most 1 to a part even when that part occurs in
    // it twice.
    seen_words.clear();
    seen_readings.clear();
    // n < length skips the entry itself, so only proper parts count, and single-character entries
    // add nothing. "电脑游戏" (length 4) adds its parts of 1 to 3 characters.
    for (size_t n = 1; n < length && n <= kLongestPart; ++n) {
      for (size_t b = 0; b + n <= length; ++b) {
        const std::string_view part = simp.substr(starts[b], starts[b + n] - starts[b]);
        if (seen_words.emplace(part).second) ++words_[std::string(part)];
        if (!aligned) continue;
        std::string reading;
        for (size_t k = b; k < b + n; ++k) {
          if (k > b) reading.push_back(' ');
          reading.append(lower_syllables[k]);
        }
        std::string key = ReadingKey(part, reading);
        if (seen_readings.insert(key).second) ++readings_[std::move(key)];
      }
    }
  }
}

int CedictUsage::WordCount(std::string_view simplified) const {
  const auto it = words_.find(std::string(simplified));
  return it == words_.end() ? 0 : it->second;
}

// Lowercases the query because stored readings were lowercased when counted.
int CedictUsage::ReadingCount(std::string_view simplified, std::string_view numbered_pinyin) const {
  const auto it = readings_.find(ReadingKey(simplified, AsciiLower(numbered_pinyin)));
  return it == readings_.end() ? 0 : it->second;
}

}  // namespace glossa::lxd_build
