/*
 * Loads WordNet's sense index into a map from lemma to senses and keeps the four data files as
 * whole strings. Load parses index.sense lines, maps each sense key's ss_type digit to a part of
 * speech, and sorts each lemma's senses by part of speech then sense number. LoadDirectory reads
 * the five files before calling Load. GetSynset finds a synset by jumping to its byte offset in
 * the kept text for that part of speech and parsing that one line, so it relies on Load having
 * kept the same data files the index refers to.
 */
#include "tools/lxd_build/sources/readers/wordnet_reader.h"

#include <algorithm>
#include <charconv>

#include "tools/lxd_build/sources/readers/source_file.h"
#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

// Indexed by WordNetPos, so the order must match kNoun, kVerb, kAdjective, kAdverb.
constexpr std::string_view kDataFileNames[kPosCount] = {"data.noun", "data.verb", "data.adj", "data.adv"};

bool PosFromLetter(char letter, WordNetPos* pos) {
  switch (letter) {
    case 'n':
      *pos = kNoun;
      return true;
    case 'v':
      *pos = kVerb;
      return true;
    case 'a':
    // Satellite adjectives, marked 's', fold into kAdjective.
    case 's':
      *pos = kAdjective;
      return true;
    case 'r':
      *pos = kAdverb;
      return true;
    default:
      return false;
  }
}

template <typename T>
bool ParseNumber(std::string_view text, T* value, int base = 10) {
  if (text.empty()) return false;
  // Succeeds only when the whole field is consumed: "12a" fails, and so does a value too large for
  // T.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), *value, base);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Splits at runs of spaces.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

void WordNet::Load(std::string_view index_sense, std::vector<std::string> data) {
  senses_.clear();
  data_ = std::move(data);
  // Padding to four texts keeps data_[pos] valid in GetSynset when fewer were given; any missing
  // text is empty.
  data_.resize(kPosCount);
  for (std::string_view line : Split(index_sense, '\n')) {
    // lemma%ss_type:lex_filenum:lex_id:head_word:head_id synset_offset sense_number tag_cnt
    const std::vector<std::string_view> f = Fields(Trim(line));
    if (f.size() != 4) continue;
    const size_t percent = f[0].find('%');
    if (percent == std::string_view::npos || percent == 0 || percent + 1 >= f[0].size()) continue;
    WordNetSense sense;
    const char type = f[0][percent + 1];
    if (type < '1' || type > '5') continue;
    // Digits 3 and 5 both become kAdjective; for "dog%1:05:00::" the type '1' gives kNoun.
    sense.pos = type == '1' ? kNoun : type == '2' ? kVerb : type == '4' ? kAdverb : kAdjective;
    if (!ParseNumber(f[1], &sense.offset) || !ParseNumber(f[2], &sense.sense_number) ||
        !ParseNumber(f[3], &sense.tag_count)) {
      continue;
    }
    senses_[AsciiLower(f[0].substr(0, percent))].push_back(sense);
  }
  for (auto& [lemma, list] : senses_) {
    std::sort(list.begin(), list.end(), [](const WordNetSense& a, const WordNetSense& b) {
      return a.pos != b.pos ? a.pos < b.pos : a.sense_number < b.sense_number;
    });
  }
}

bool WordNet::LoadDirectory(const std::string& dir, std::string* error) {
  std::string index;
  const std::string index_path = dir + "/index.sense";
  if (!ReadSourceFile(index_path, "WordNet file", &index, error)) return false;
  std::vector<std::string> data(kPosCount);
  for (int pos = 0; pos < kPosCount; ++pos) {
    const std::string path = dir + "/" + std::string(kDataFileNames[pos]);
    if (!ReadSourceFile(path, "WordNet file", &data[pos], error)) return false;
  }
  Load(index, std::move(data));
  if (senses_.empty()) {
    *error = "WordNet file " + index_path + " holds no sense";
    return false;
  }
  return true;
}

const std::vector<WordNetSense>& WordNet::Senses(std::string_view lemma) const {
  static const std::vector<WordNetSense> kNone;
  const auto it = senses_.find(std::string(lemma));
  return it == senses_.end() ? kNone : it->second;
}

bool WordNet::GetSynset(WordNetPos pos, uint32_t offset, WordNetSynset* out) const {
  out->words.clear();
  out->pointers.clear();
  if (pos < 0 || pos >= kPosCount) return false;
  const std::string& text = data_[pos];
  // The offset must land at the start of a line, either index 0 or just after a newline.
  if (offset >= text.size() || (offset > 0 && text[offset - 1] != '\n')) return false;
  const size_t end = text.find('\n', offset);
  const std::string_view line =
      std::string_view(text).substr(offset, (end == std::string::npos ? text.size() : end) - offset);
  // The gloss after " | " is cut off before splitting, so its words never count as fields.
  const std::vector<std::string_view> f = Fields(line.substr(0, line.find(" | ")));
  // offset lex_filenum ss_type w_cnt (word lex_id)* p_cnt (symbol offset pos src/tgt)*
  uint32_t own_offset = 0;
  // The first field must repeat the offset, which rejects an offset that lands on the start of
  // some other line.
  if (f.size() < 4 || !ParseNumber(f[0], &own_offset) || own_offset != offset) return false;
  size_t words = 0;
  // w_cnt is parsed in base 16, so "0a" means ten words.
  if (!ParseNumber(f[3], &words, 16)) return false;
  size_t i = 4;
  for (size_t w = 0; w < words; ++w, i += 2) {
    if (i + 1 >= f.size()) return false;
    std::string_view word = f[i];
    // Adjectives may carry a syntactic marker: "galore(ip)".
    if (const size_t paren = word.find('('); paren != std::string_view::npos && paren > 0) {
      word = word.substr(0, paren);
    }
    out->words.emplace_back(word);
  }
  size_t pointer_count = 0;
  // p_cnt is parsed as decimal, unlike w_cnt.
  if (i >= f.size() || !ParseNumber(f[i], &pointer_count)) return false;
  ++i;
  for (size_t p = 0; p < pointer_count; ++p, i += 4) {
    if (i + 3 >= f.size()) return false;
    WordNetPointer pointer;
    pointer.symbol = std::string(f[i]);
    int source_target = 0;
    if (!ParseNumber(f[i + 1], &pointer.offset) || f[i + 2].size() != 1 || !PosFromLetter(f[i + 2][0], &pointer.pos) ||
        !ParseNumber(f[i + 3], &source_target, 16)) {
      return false;
    }
    // The source/target field is parsed as hex: "0102" gives source 1 and target 2.
    pointer.source = source_target >> 8;
    pointer.target = source_target & 0xFF;
    out->pointers.push_back(std::move(pointer));
  }
  return true;
}

}  // namespace glossa::lxd_build
