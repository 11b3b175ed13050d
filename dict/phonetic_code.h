// The English part's phonetic code: in the file, a transcription sits between two "/" and uses
// single ASCII code letters for the phonetic characters below.
#pragma once

#include <string>

namespace glossa {

struct PhoneticCode {
  char16_t code;
  char16_t character;
};

// "Y" and "E" both stand for U+0259; an encoder uses "E".
inline constexpr PhoneticCode kPhoneticCodes[] = {
    {u'A', 0x00E6}, {u'B', 0x0251}, {u'E', 0x0259}, {u'F', 0x0283}, {u'G', 0x0292},
    {u'J', 0x028A}, {u'N', 0x014B}, {u'O', 0x0254}, {u'R', 0x028C}, {u'T', 0x00F0},
    {u'X', 0x0454}, {u'Y', 0x0259}, {u'Z', 0x03B8}, {u'`', 0x0027}, {u'.', 0x002C},
};

// Turns the first "/.../" of `text` into "[...]" and replaces the code letters inside it by
// their phonetic characters. A text without a second "/" keeps its first "/" as "[" only; code
// letters are replaced only when the closing "/" is at position 2 or later.
void DecodePhonetic(std::u16string* text);

}  // namespace glossa
