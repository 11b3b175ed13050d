/*
 * Parses a JSON array of {"word", "count"} objects into WordCount records appended to *out. It
 * then sorts the whole vector by descending count with a stable sort, so equal counts keep their
 * order.
 */
#include "tools/lxd_build/sources/readers/frequency_list.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tools/lxd_build/sources/readers/source_file.h"
#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {

bool ParseFrequencyList(std::string_view text, std::vector<WordCount>* out, std::string* error) {
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_array()) {
    *error = "not a JSON array";
    return false;
  }
  out->reserve(out->size() + root.size());
  for (const nlohmann::json& item : root) {
    if (!item.is_object()) continue;
    const auto word = item.find("word");
    const auto count = item.find("count");
    // Entries without a string word or an integer count are skipped silently; a count written as
    // 12.0 is not an integer and is skipped too.
    if (word == item.end() || count == item.end() || !word->is_string() || !count->is_number_integer()) {
      continue;
    }
    std::string w = std::string(Trim(word->get<std::string>()));
    const int64_t c = count->get<int64_t>();
    if (w.empty() || c < 0) continue;
    out->push_back({std::move(w), c});
  }
  // The sort and the emptiness check below also cover entries that were already in *out.
  std::stable_sort(out->begin(), out->end(), [](const WordCount& a, const WordCount& b) { return a.count > b.count; });
  if (out->empty()) {
    *error = "no {\"word\", \"count\"} entry";
    return false;
  }
  return true;
}

bool ReadFrequencyFile(const std::string& path, std::vector<WordCount>* out, std::string* error) {
  return ReadAndParseSourceFile(path, "word frequency file", ParseFrequencyList, out, error);
}

}  // namespace glossa::lxd_build
