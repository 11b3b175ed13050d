// Input normalising and suggestion glosses.
#include "dict/suggestion_rows.h"

#include "dict/lxd_format.h"

namespace glossa {

TypedTextNormaliser::Outcome TypedTextNormaliser::Normalise(std::u16string* text) {
  size_t end = text->size();
  while (end > 0 && ((*text)[end - 1] == u' ' || (*text)[end - 1] == 0x00A0)) --end;
  size_t begin = 0;
  while (begin < end && (*text)[begin] == u' ') ++begin;
  *text = text->substr(begin, end - begin);
  if (text->empty()) {
    remembered_first_.reset();
    return Outcome::kEmpty;
  }
  const char16_t first = (*text)[0];
  // An empty optional differs from every character, so the first non-empty text after creation or
  // after an empty result always triggers the callback.
  if (remembered_first_ != first) {
    remembered_first_ = first;
    if (on_first_character_changed) on_first_character_changed(first);
  }
  return Outcome::kSearch;
}

std::u16string SuggestionGloss(std::u16string_view definition) {
  using lxd::kLineSeparator16;
  // The line after the first "]" that ends a line (the transcription's), else the first line.
  static const std::u16string kAfterPhonetic = u"]" + std::u16string(kLineSeparator16);
  // For "[kat]" + backslash-n + "cat, animal" + backslash-n + "more", the gloss is "cat, animal".
  // When no separator follows, the gloss runs to the end.
  const size_t m = definition.find(kAfterPhonetic);
  if (m != std::u16string_view::npos) {
    const size_t start = m + kAfterPhonetic.size();
    const size_t end = definition.find(kLineSeparator16, start);
    return std::u16string(definition.substr(start, end == std::u16string_view::npos ? end : end - start));
  }
  // Without a phonetic, the gloss is the text before the first separator.
  const size_t l = definition.find(kLineSeparator16);
  if (l != std::u16string_view::npos) return std::u16string(definition.substr(0, l));
  return std::u16string(definition);
}

}  // namespace glossa
