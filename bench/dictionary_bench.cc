// Benchmarks of the offline dictionary on the shipped data file (build/bin/lxdict.lxd by default;
// set GLOSSA_DICT to measure another file).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dict/local_dictionary.h"
#include "dict/suggestion_rows.h"
#include "platform/program_folder.h"

namespace {

// When GLOSSA_DICT is unset, the file is lxdict.lxd in the program folder.
std::string DictionaryPath() {
  const char* path = std::getenv("GLOSSA_DICT");
  return path != nullptr ? path : glossa::ProgramFolder() + "lxdict.lxd";
}

// Opens the dictionary once, on first use, and never frees it. The lookup benchmarks therefore
// share one opened file and their timings leave out Open. Open's result is not checked, so a
// failed open shows up as errors in the benchmarks that use it.
glossa::LocalDictionary& Opened() {
  static glossa::LocalDictionary* dictionary = [] {
    auto* d = new glossa::LocalDictionary;
    d->Open(DictionaryPath());
    return d;
  }();
  return *dictionary;
}

struct Query {
  glossa::DictKind kind;
  std::u16string text;
};

const std::vector<Query> kWords = {
    {glossa::kDictEnglish, u"apple"},    {glossa::kDictEnglish, u"book"},  {glossa::kDictEnglish, u"run"},
    {glossa::kDictEnglish, u"computer"}, {glossa::kDictEnglish, u"water"}, {glossa::kDictEnglish, u"zebra"},
    {glossa::kDictChinese, u"苹果"},     {glossa::kDictChinese, u"中国"},  {glossa::kDictChinese, u"电脑"},
};

const std::vector<Query> kPrefixes = {
    {glossa::kDictEnglish, u"appl"}, {glossa::kDictEnglish, u"b"},   {glossa::kDictEnglish, u"comp"},
    {glossa::kDictEnglish, u"th"},   {glossa::kDictEnglish, u"wat"}, {glossa::kDictChinese, u"中"},
    {glossa::kDictChinese, u"苹"},   {glossa::kDictChinese, u"电"},
};

void BM_Open(benchmark::State& state) {
  const std::string path = DictionaryPath();
  for (auto _ : state) {
    glossa::LocalDictionary dictionary;
    dictionary.Open(path);
    // DoNotOptimize keeps the Chinese index size in use so the open is not dropped. An empty
    // English index is taken to mean the file is missing.
    benchmark::DoNotOptimize(dictionary.top_index(glossa::kDictChinese).size());
    if (dictionary.top_index(glossa::kDictEnglish).empty()) state.SkipWithError("no dictionary at GLOSSA_DICT");
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_LookupExact(benchmark::State& state) {
  glossa::LocalDictionary& dictionary = Opened();
  std::u16string definition;
  size_t i = 0;
  for (auto _ : state) {
    // Walks the queries in order and wraps around. For example, i = 9 gives 9 % 9 = 0, which is
    // "apple" again.
    const Query& q = kWords[i++ % kWords.size()];
    // A missing word stops the benchmark with an error instead of timing a miss.
    if (!dictionary.LookupExact(q.kind, q.text, &definition)) state.SkipWithError("word missing");
    benchmark::DoNotOptimize(definition.data());
  }
}
BENCHMARK(BM_LookupExact)->Unit(benchmark::kMicrosecond);

// One keystroke in the input box: the suggestion list and the gloss of every row.
void BM_BuildSuggestionsWithGlosses(benchmark::State& state) {
  glossa::LocalDictionary& dictionary = Opened();
  std::vector<std::u16string> words;
  std::u16string definition;
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = kPrefixes[i++ % kPrefixes.size()];
    // Each iteration times one prefix: building the list plus a gloss for every row. `words` and
    // `definition` are reused across iterations.
    if (!dictionary.BuildSuggestions(q.kind, q.text, &words)) state.SkipWithError("no suggestions");
    for (size_t row = 0; row < words.size(); ++row) {
      // Called after BuildSuggestions in the same iteration, with the row index into the list it
      // just built.
      dictionary.DefinitionForSuggestion(row, q.kind, &definition);
      benchmark::DoNotOptimize(glossa::SuggestionGloss(definition));
    }
  }
}
BENCHMARK(BM_BuildSuggestionsWithGlosses)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
