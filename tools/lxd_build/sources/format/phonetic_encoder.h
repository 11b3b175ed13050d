// ARPAbet (CMUdict) to the English part's phonetic code letters: each code letter stands for
// one IPA character (see dict/phonetic_code.h), so "AE1 P AH0 L" becomes "`ApEl" (/ˈæpəl/).
#pragma once

#include <string>
#include <string_view>

namespace glossa::lxd_build {

// Returns the coded transcription without the enclosing slashes, or "" when a phone is not
// ARPAbet. Words of two or more syllables get "`" (primary) and "." (secondary) before the
// stressed syllable's onset; one-syllable words get no mark.
std::string ArpabetToPhoneticCode(std::string_view arpabet);

}  // namespace glossa::lxd_build
