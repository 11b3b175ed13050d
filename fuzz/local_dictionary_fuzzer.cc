// libFuzzer target: any bytes as a dictionary file, opened and searched the way the program does.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dict/local_dictionary.h"
#include "dict/suggestion_rows.h"
#include "fuzz/fuzz_scratch.h"

namespace {

void Exercise(glossa::LocalDictionary& dictionary, glossa::DictKind kind, const std::u16string& query) {
  std::u16string definition, headword;
  dictionary.LookupExact(kind, query, &definition, &headword);
  std::vector<std::u16string> words;
  if (dictionary.BuildSuggestions(kind, query, &words)) {
    for (size_t i = 0; i < words.size(); ++i) {
      if (dictionary.DefinitionForSuggestion(i, kind, &definition, &headword)) glossa::SuggestionGloss(definition);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  glossa::fuzz::WriteScratchFile("fuzz.lxd", data, size);
  glossa::LocalDictionary dictionary;
  dictionary.Open(glossa::fuzz::ScratchFolder() + "fuzz.lxd");
  for (glossa::DictKind kind : {glossa::kDictEnglish, glossa::kDictChinese}) {
    // Probe with the file's own keys (so the searches reach its blocks) and with fixed queries.
    std::vector<std::u16string> queries = {u"a", u"apple", u"z", u"苹", u"\uFFFF"};
    const auto& top = dictionary.top_index(kind);
    for (size_t i = 0; i < top.size() && i < 4; ++i) queries.push_back(top[i].headword);
    for (const std::u16string& q : queries) Exercise(dictionary, kind, q);
    for (size_t i = 0; i < top.size() && i < 4; ++i) dictionary.LoadBlock(kind, top[i].offset, top[i].length);
  }
  dictionary.Close();
  return 0;
}
