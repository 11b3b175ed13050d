// British spellings ("colour", "realise", "centre") of words that CC-CEDICT glosses only in
// their American spelling, so that the frequent British forms in the frequency list can share
// the American word's translations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glossa::lxd_build {

// American spellings a lower-case word would have if it were British ("colour" -> "color",
// "realised" -> "realized", "theatres" -> "theaters"), one per rule that applies. Unchecked:
// the caller keeps those that are words.
std::vector<std::string> AmericanSpellings(std::string_view word);

}  // namespace glossa::lxd_build
