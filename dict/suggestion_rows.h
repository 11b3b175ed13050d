// What the input box's text goes through before a suggestion build, and the gloss shown beside
// each suggested headword.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace glossa {

// Normalises the typed text before every suggestion build and notices when its first character
// changes (the moment a new lookup starts). One per input box.
class TypedTextNormaliser {
 public:
  enum class Outcome {
    kEmpty,   // nothing left to search: empty and hide the suggestion list
    kSearch,  // classify and search the normalised text
  };

  // Called with the new first character whenever it differs from the remembered one (compared
  // before any case folding); the owner counts the start of a lookup there.
  std::function<void(char16_t first)> on_first_character_changed;

  // Removes trailing spaces and no-break spaces, then leading spaces (U+0020 only, so a leading
  // no-break space stays and makes the query unsearchable). An empty result forgets the
  // remembered first character.
  Outcome Normalise(std::u16string* text);

 private:
  std::optional<char16_t> remembered_first_;
};

// The row's second line: the definition's first line after the phonetic ("]" + backslash-n), or
// its first line when it has no phonetic, or the whole definition when it has one line.
std::u16string SuggestionGloss(std::u16string_view definition);

}  // namespace glossa
