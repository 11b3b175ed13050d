// Numbered pinyin ("ping2 guo3", "lu:4") as tone-marked pinyin ("píng guǒ", "lǜ").
#pragma once

#include <string>
#include <string_view>

namespace glossa::lxd_build {

// Converts one syllable; tone 5 or no digit leaves it unmarked, and a token that is not a
// syllable (a letter, punctuation) comes back unchanged apart from "u:" becoming "ü".
std::string MarkPinyinSyllable(std::string_view syllable);

// Converts every space-separated syllable of `numbered`, keeping the spaces.
std::string MarkPinyin(std::string_view numbered);

}  // namespace glossa::lxd_build
