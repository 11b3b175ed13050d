// Closed-class English words (pronouns, articles, prepositions, conjunctions, modal verbs,
// interjections). WordNet leaves them out or lists only unrelated homographs ("I" the element,
// "US" the country), so their part of speech comes from this list instead.
#pragma once

#include <string_view>

namespace glossa::lxd_build {

// "pron. ", "prep. ", ... for a lower-case closed-class word; "" for any other word.
std::string_view FunctionWordLabel(std::string_view lower_word);

}  // namespace glossa::lxd_build
