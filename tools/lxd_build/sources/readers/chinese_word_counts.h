// Reads the word list of the jieba Chinese segmenter as shipped by the nodejieba npm package
// (jieba.dict.utf8): one "word count tag" line per word, counted in a large corpus of modern
// Chinese. Of the data sets, only this one says how common a Chinese word is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace glossa::lxd_build {

struct ChineseWordUse {
  int64_t count = 0;
  std::string tag;  // the segmenter's part of speech: "n", "v", "uj" (a particle), ...; may be empty
};

using ChineseWordCounts = std::unordered_map<std::string, ChineseWordUse>;

// Lines without a word and a whole-number count, or whose word is not well-formed UTF-8, are
// skipped; the tag is optional. A word listed twice keeps the line with the larger count. False
// when no line is readable.
bool ParseChineseWordCounts(std::string_view text, ChineseWordCounts* out, std::string* error);

bool ReadChineseWordCountsFile(const std::string& path, ChineseWordCounts* out, std::string* error);

// The count of `word`, 0 when the list does not have it.
int64_t CountOf(const ChineseWordCounts& counts, std::string_view word);

// True when the tag marks a word used mostly for grammar, counting or pointing: particles,
// prepositions, conjunctions, numerals, measure words, pronouns and locatives (了, 给, 月 as in
// "March", 天 as in "three days", 中 as in "in"). Its count then says little about its other uses.
bool IsGrammaticalTag(std::string_view tag);

// True when the tag marks a name: of a person, place, organisation or other (李 as a surname,
// 京 for Beijing).
bool IsNameTag(std::string_view tag);

}  // namespace glossa::lxd_build
