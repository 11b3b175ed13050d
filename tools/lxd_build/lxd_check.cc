// lxd-check: measures a built dictionary the way a learner meets it: whether the first
// translation of frequent words is one a careful lexicographer accepts, and how many frequent
// English lemmas an exact lookup finds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "dict/local_dictionary.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "tools/lxd_build/first_meaning.h"
#include "tools/lxd_build/sources/analysis/inflection.h"
#include "tools/lxd_build/sources/builders/source_dictionary.h"
#include "tools/lxd_build/sources/readers/cmudict_reader.h"
#include "tools/lxd_build/sources/readers/frequency_list.h"
#include "tools/lxd_build/sources/readers/wordnet_reader.h"
#include "tools/lxd_build/sources/rules/function_words.h"
#include "tools/lxd_build/sources/text_utils.h"

namespace {

using glossa::lxd_build::FirstMeaning;

// Printed to stderr, with exit status 2, for any argument error.
constexpr char kUsage[] =
    "usage: lxd-check first-meanings --dict FILE.lxd --english LIST.tsv --chinese LIST.tsv [--min-percent P]\n"
    "       lxd-check coverage --dict FILE.lxd --node-modules DIR [--top N] [--min-percent P]\n"
    "\n"
    "first-meanings: each list line is WORD<TAB>ACCEPTED, the accepted first translations separated\n"
    "by spaces (English list) or by | (Chinese list); lines starting with # are comments. Prints each\n"
    "word whose first meaning is not accepted, then the shares; fails below P percent (default 95)\n"
    "in either list.\n"
    "coverage: the share of the lemmas of the N (default 20000) most frequent SUBTLEX words\n"
    "(alphabetic, 3+ letters, not only written capitalised) that an exact lookup finds; fails below\n"
    "P percent (default 0).\n";

struct Options {
  std::string mode, dict, english, chinese, node_modules;
  // -1 marks the option as not given. First-meanings then uses 95, and coverage compares against
  // -1 directly, so an unset value never fails coverage.
  double min_percent = -1;
  size_t top = 20000;
};

// Reads key/value pairs after the mode. The mode itself is checked by main. A missing --dict makes
// the parse fail.
bool ParseOptions(int argc, char** argv, Options* o) {
  if (argc < 2) return false;
  o->mode = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--dict") {
      o->dict = value;
    } else if (key == "--english") {
      o->english = value;
    } else if (key == "--chinese") {
      o->chinese = value;
    } else if (key == "--node-modules") {
      o->node_modules = value;
    } else if (key == "--min-percent") {
      o->min_percent = std::atof(value.c_str());
    } else if (key == "--top") {
      o->top = static_cast<size_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else {
      return false;
    }
  }
  // argc counts the program and the mode, so whole pairs make it even. "coverage --dict d.lxd
  // --top" has argc 5 and is refused; the loop had stopped before the dangling key.
  if (argc % 2 != 0) return false;
  return !o->dict.empty();
}

struct ListEntry {
  std::string word;
  std::vector<std::string> accepted;
};

// Strips a trailing "\r" so CRLF files read like LF files. Lines without a tab are skipped
// silently. Empty accepted pieces from doubled separators are dropped. An entry left with no
// accepted answers can never be accepted.
bool ReadList(const std::string& path, char separator, std::vector<ListEntry>* out) {
  std::string text;
  if (!glossa::ReadWholeFile(path, &text)) {
    std::fprintf(stderr, "lxd-check: cannot read %s\n", path.c_str());
    return false;
  }
  for (std::string_view line : glossa::lxd_build::Split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    ListEntry entry{std::string(line.substr(0, tab)), {}};
    for (std::string_view a : glossa::lxd_build::Split(line.substr(tab + 1), separator)) {
      if (!a.empty()) entry.accepted.emplace_back(a);
    }
    out->push_back(std::move(entry));
  }
  return true;
}

// An empty result stands for both an unclassifiable word and a word not found; callers treat empty
// as missing.
std::string Lookup(glossa::LocalDictionary* dict, const std::string& word) {
  std::u16string query = glossa::Utf8ToUtf16(word), definition;
  const glossa::DictKind kind = glossa::ClassifyQuery(&query);
  if (kind == glossa::kDictNone || !dict->LookupExact(kind, query, &definition)) return {};
  return glossa::Utf16ToUtf8(definition);
}

// Scores one list; returns the accepted share in percent.
double ScoreList(glossa::LocalDictionary* dict, const std::vector<ListEntry>& list, bool english) {
  size_t good = 0;
  for (const ListEntry& entry : list) {
    // Missing words stay in the denominator. Their empty definition yields no items, so they count
    // as not accepted and print as "(missing)".
    const std::string definition = Lookup(dict, entry.word);
    const FirstMeaning first = english ? glossa::lxd_build::FirstEnglishTranslation(definition)
                                       : glossa::lxd_build::FirstChineseGloss(definition);
    if (glossa::lxd_build::IsAccepted(first, entry.accepted, english)) {
      ++good;
    } else {
      std::printf("not accepted  %s -> %s\n", entry.word.c_str(),
                  definition.empty() ? "(missing)" : first.shown.c_str());
    }
  }
  // An empty list scores 100, so it cannot fail the threshold. For 19 of 20 accepted, the score is
  // 95.0, which passes the default.
  const double percent = list.empty() ? 100 : 100.0 * static_cast<double>(good) / static_cast<double>(list.size());
  std::printf("%s: %zu of %zu first meanings accepted (%.1f %%)\n", english ? "English" : "Chinese", good, list.size(),
              percent);
  return percent;
}

int FirstMeanings(const Options& o, glossa::LocalDictionary* dict) {
  std::vector<ListEntry> english, chinese;
  // Both lists are read before any scoring, so an unreadable second list exits 2 with nothing
  // printed.
  if (!ReadList(o.english, ' ', &english) || !ReadList(o.chinese, '|', &chinese)) return 2;
  const double min = o.min_percent < 0 ? 95 : o.min_percent;
  const double en = ScoreList(dict, english, true);
  const double zh = ScoreList(dict, chinese, false);
  // Both lists must reach the threshold: English 96 and Chinese 94 against 95 returns 1.
  return en >= min && zh >= min ? 0 : 1;
}

// The word a frequent form is looked up under: itself when WordNet or the grammatical-word list
// knows it, else the first base word WordNet knows; empty for words neither knows (misspellings,
// fragments such as "didn").
std::string LemmaOf(const std::string& word, const glossa::lxd_build::WordNet& wordnet) {
  // A word known as itself is kept as it is. Otherwise the first guessed base with WordNet senses
  // wins, so the order of GuessInflections decides between candidates.
  if (!wordnet.Senses(word).empty() || !glossa::lxd_build::FunctionWordLabel(word).empty()) return word;
  for (const auto& guess : glossa::lxd_build::GuessInflections(word)) {
    if (!wordnet.Senses(guess.base).empty()) return guess.base;
  }
  return {};
}

int Coverage(const Options& o, glossa::LocalDictionary* dict) {
  const auto paths = glossa::lxd_build::DefaultSourcePaths(o.node_modules);
  std::vector<glossa::lxd_build::WordCount> frequencies;
  glossa::lxd_build::WordNet wordnet;
  std::string error;
  if (!glossa::lxd_build::ReadFrequencyFile(paths.subtlex_index_json, &frequencies, &error) ||
      !wordnet.LoadDirectory(paths.wordnet_dict_dir, &error)) {
    std::fprintf(stderr, "lxd-check: %s\n", error.c_str());
    return 2;
  }
  // Words the list only ever writes capitalised are names.
  std::unordered_set<std::string> written_small;
  for (const auto& wc : frequencies) {
    // Holds each listed form whose first character is not an ASCII capital. A form listed only as
    // "London" never enters, so "london" is skipped below. A word listed both as "The" and "the"
    // stays in.
    if (!wc.word.empty() && !glossa::lxd_build::IsAsciiUpper(wc.word[0])) written_small.insert(wc.word);
  }
  std::unordered_set<std::string> seen;
  size_t found = 0, total = 0;
  std::vector<std::string> missing;
  // Takes the first `top` entries in list order. Skipped entries still use up slots, so fewer than
  // `top` lemmas may be counted.
  for (size_t i = 0; i < frequencies.size() && i < o.top; ++i) {
    const std::string word = glossa::lxd_build::AsciiLower(frequencies[i].word);
    if (word.size() < 3 || !written_small.count(word)) continue;
    bool alphabetic = true;
    // Only a to z after lowering counts, so forms with digits or apostrophes are skipped.
    for (char c : word) alphabetic = alphabetic && c >= 'a' && c <= 'z';
    if (!alphabetic) continue;
    const std::string lemma = LemmaOf(word, wordnet);
    // Each lemma counts once, at its first form: "runs" and then "running" both give "run", which
    // is counted only for "runs".
    if (lemma.empty() || !seen.insert(lemma).second) continue;
    ++total;
    if (!Lookup(dict, lemma).empty()) {
      ++found;
    } else {
      missing.push_back(lemma);
    }
  }
  // At most 200 missing lemmas are printed, but all of them count in the share.
  for (size_t i = 0; i < missing.size() && i < 200; ++i) std::printf("missing  %s\n", missing[i].c_str());
  // With no lemmas counted, the share is 0, which fails any positive threshold.
  const double percent = total == 0 ? 0 : 100.0 * static_cast<double>(found) / static_cast<double>(total);
  std::printf("coverage: %zu of %zu frequent lemmas found (%.1f %%)\n", found, total, percent);
  return percent >= o.min_percent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, &o) || (o.mode == "first-meanings" && (o.english.empty() || o.chinese.empty())) ||
      (o.mode == "coverage" && o.node_modules.empty()) || (o.mode != "first-meanings" && o.mode != "coverage")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  glossa::LocalDictionary dict;
  // The result of Open is not used; is_open decides instead.
  dict.Open(o.dict);
  if (!dict.is_open()) {
    std::fprintf(stderr, "lxd-check: cannot open %s\n", o.dict.c_str());
    return 2;
  }
  // The mode was already checked in main, so anything other than coverage here is first-meanings.
  return o.mode == "coverage" ? Coverage(o, &dict) : FirstMeanings(o, &dict);
}
