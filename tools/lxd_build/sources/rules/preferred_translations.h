// Hand-checked first translations for the few very frequent English words that the data ranks
// badly: grammatical words, and everyday words whose main sense CC-CEDICT lists late.
#pragma once

#include <string_view>
#include <vector>

namespace glossa::lxd_build {

// Chinese words to put first, best first, for a lower-case English word; empty when the word
// has no such correction. Where the data translates the word, a listed word is used only if the
// data offers it anyway; where it does not, the listed words are the translation.
std::vector<std::string_view> PreferredTranslations(std::string_view lower_word);

// What a spoken contraction stands for, shown after its translations ("（= going to）" for
// "gonna"); empty for other words.
std::string_view PreferredNote(std::string_view lower_word);

}  // namespace glossa::lxd_build
