// Hand-checked first translations for the few very frequent English words that the data ranks
// badly: grammatical words, and everyday words whose main sense CC-CEDICT lists late.
#pragma once

#include <string_view>
#include <vector>

namespace glossa::lxd_build {

// Chinese words to put first, best first, for a lower-case English word; empty when the word
// has no such correction. A word is used only if the dictionary data offers it anyway.
std::vector<std::string_view> PreferredTranslations(std::string_view lower_word);

}  // namespace glossa::lxd_build
