// Text conversions between UTF-8 (files, pages, protocols) and UTF-16 (the program's wide strings),
// and the simple lower-case mapping used for key order and case-insensitive matching.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glossa {

// Decodes UTF-8 into UTF-16. Never fails: every ill-formed sequence (stray continuation byte,
// truncated sequence, overlong form, surrogate code point, value above U+10FFFF) becomes one
// U+FFFD per maximal invalid subpart. Code points above the BMP become surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Appends the decoding of `utf8` to `*out` (same rules as Utf8ToUtf16). Lets hot paths reuse a buffer.
void AppendUtf8ToUtf16(std::string_view utf8, std::u16string* out);

// Encodes UTF-16 as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// The simple (one-to-one) Unicode lower-case mapping of one BMP code unit; surrogates and
// code units without a lower-case form map to themselves.
char16_t ToLowerSimple(char16_t c);

// Returns `text` with every code unit passed through ToLowerSimple.
std::u16string ToLowerSimple(std::u16string_view text);

}  // namespace glossa
