// The first meaning of a stored definition, as a reader sees it at a glance, and whether it is one
// of the accepted ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glossa::lxd_build {

struct FirstMeaning {
  std::string shown;               // the first line of meaning as it stands, for messages
  std::vector<std::string> items;  // what is compared: the first translation, or the gloss pieces
};

// English definitions: the first translation of the first line after the phonetic, without the
// part-of-speech label and any note in full-width brackets ("v. 死；死亡（die 的过去式）" gives 死).
FirstMeaning FirstEnglishTranslation(std::string_view definition);

// Chinese definitions: the pieces ("; "-separated) of the first gloss line after the readings.
FirstMeaning FirstChineseGloss(std::string_view definition);

// English: the first translation is one of `accepted`. Chinese: some piece equals one of
// `accepted`, both compared lower-cased and without bracketed notes ("(cooked) rice" is rice), a
// leading "to " or article, and a trailing "?".
bool IsAccepted(const FirstMeaning& first, const std::vector<std::string>& accepted, bool english);

}  // namespace glossa::lxd_build
