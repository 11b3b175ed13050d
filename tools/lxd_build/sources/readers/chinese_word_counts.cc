/*
 * Parses the segmenter's dictionary line by line into a map from word to count and tag, and offers
 * lookups over that map. NextField splits each line into fields separated by spaces, tabs or
 * carriage returns. A line counts only when its first field is a well-formed UTF-8 word and its
 * second is a whole number that fits in int64_t. CountOf and the two tag predicates work on the
 * parsed data.
 */
#include "tools/lxd_build/sources/readers/chinese_word_counts.h"

#include <algorithm>
#include <limits>

#include "tools/lxd_build/sources/readers/source_file.h"
#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

bool IsFieldSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next run of non-space bytes at or after `*pos`; empty at the end of the line.
std::string_view NextField(std::string_view line, size_t* pos) {
  while (*pos < line.size() && IsFieldSpace(line[*pos])) ++*pos;
  const size_t start = *pos;
  while (*pos < line.size() && !IsFieldSpace(line[*pos])) ++*pos;
  return line.substr(start, *pos - start);
}

bool ParseCount(std::string_view text, int64_t* out) {
  if (text.empty()) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Checks before multiplying. If value is already 9223372036854775807, one more '0' fails here
    // because value exceeds (max - 0) / 10, which is 922337203685477580.
    if (value > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) return false;
    value = value * 10 + (c - '0');
  }
  *out = value;
  return true;
}

// NextCodePoint turns each ill-formed byte into U+FFFD, which no word of the list contains.
bool IsWellFormedUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    if (NextCodePoint(text, &pos) == 0xFFFD) return false;
  }
  return true;
}

}  // namespace

bool ParseChineseWordCounts(std::string_view text, ChineseWordCounts* out, std::string* error) {
  size_t read = 0;
  for (std::string_view line : Split(text, '\n')) {
    size_t pos = 0;
    const std::string_view word = NextField(line, &pos);
    int64_t count = 0;
    if (word.empty() || !ParseCount(NextField(line, &pos), &count) || !IsWellFormedUtf8(word)) continue;
    // A missing tag makes NextField return empty, so the tag is empty; fields after the tag are
    // ignored.
    ChineseWordUse use{count, std::string(NextField(line, &pos))};
    auto [it, inserted] = out->emplace(std::string(word), use);
    // For a duplicate word the larger count wins, and equal counts keep the first line.
    if (!inserted && count > it->second.count) it->second = std::move(use);
    ++read;
  }
  // read also counts duplicate lines, so it only tells whether any line parsed.
  if (read == 0) {
    *error = "no \"word count\" line";
    return false;
  }
  return true;
}

bool ReadChineseWordCountsFile(const std::string& path, ChineseWordCounts* out, std::string* error) {
  return ReadAndParseSourceFile(path, "Chinese word frequency file", ParseChineseWordCounts, out, error);
}

int64_t CountOf(const ChineseWordCounts& counts, std::string_view word) {
  // Copies into a std::string because the map's find takes its own key type.
  const auto it = counts.find(std::string(word));
  return it == counts.end() ? 0 : it->second.count;
}

bool IsGrammaticalTag(std::string_view tag) {
  if (tag.empty()) return false;
  // u*: particles; r*: pronouns; m, mq: numerals; the rest one letter each.
  if (tag[0] == 'u' || tag[0] == 'r' || tag == "m" || tag == "mq") return true;
  return tag == "p" || tag == "c" || tag == "y" || tag == "e" || tag == "o" || tag == "q" || tag == "f";
}

bool IsNameTag(std::string_view tag) { return StartsWith(tag, "nr") || tag == "ns" || tag == "nt" || tag == "nz"; }

}  // namespace glossa::lxd_build
