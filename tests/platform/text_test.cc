/*
 * Checks the UTF-8/UTF-16 conversions and the simple lower-case mapping against fixed tables of
 * inputs and expected outputs. Each table row is run through the function under test and labelled
 * with its name or code unit, so a failure names the case.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace glossa {
namespace {

struct DecodeCase {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

// By the table, a sequence cut short becomes one U+FFFD however many bytes it had, while each byte
// of an overlong form, an encoded surrogate, a value above U+10FFFF or an impossible lead byte
// becomes its own U+FFFD: three bytes of an overlong form give three.
TEST(TextTest, DecodesUtf8AndReplacesEveryIllFormedSequence) {
  const DecodeCase cases[] = {
      {"ascii", "apple", u"apple"},
      {"two three four bytes", "\xC3\xA6\xE8\x8B\xB9\xF0\x9F\x8D\x8E", u"æ苹\U0001F34E"},
      {"stray continuation", "a\x80z", u"a\uFFFDz"},
      {"truncated at end", "a\xE8\x8B", u"a\uFFFD"},
      {"truncated before ascii", "\xE8\x8Bz", u"\uFFFDz"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead bytes", "\xFE\xFF", u"\uFFFD\uFFFD"},
      {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
  }
}

// Lone surrogates of either half are replaced by U+FFFD in its three-byte UTF-8 form, and the text
// around them is kept.
TEST(TextTest, EncodesUtf16AndReplacesUnpairedSurrogates) {
  EXPECT_EQ(Utf16ToUtf8(u"æ苹\U0001F34E"), "\xC3\xA6\xE8\x8B\xB9\xF0\x9F\x8D\x8E");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a\xD800z")), "a\xEF\xBF\xBDz");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xDC00})), "\xEF\xBF\xBD");
}

// The mapping is one code unit to one code unit: non-letters, CJK and a lone surrogate come back
// unchanged, and U+0130 maps to plain 'i'.
TEST(TextTest, SimpleLowerCaseMappingCoversTheBmp) {
  const std::pair<char16_t, char16_t> cases[] = {
      {u'A', u'a'},     {u'Z', u'z'},     {u'a', u'a'},
      {u'[', u'['},     {0x00C0, 0x00E0}, {0x00D7, 0x00D7} /* multiplication sign */,
      {0x0130, u'i'},   {0x03A3, 0x03C3}, {0x0410, 0x0430},
      {0x1E9E, 0x00DF}, {0x2160, 0x2170}, {0xFF21, 0xFF41},
      {0x82F9, 0x82F9}, {0xD800, 0xD800},
  };
  for (const auto& [upper, lower] : cases) {
    EXPECT_EQ(ToLowerSimple(upper), lower) << std::hex << static_cast<int>(upper);
  }
  // The string overload maps each unit in place of its case, so the mixed Latin and CJK text keeps
  // its length.
  EXPECT_EQ(ToLowerSimple(std::u16string_view(u"ÀPPLE 苹果")), u"àpple 苹果");
}

}  // namespace
}  // namespace glossa
