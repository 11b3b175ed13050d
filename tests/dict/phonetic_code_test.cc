#include "dict/phonetic_code.h"

#include <gtest/gtest.h>

namespace glossa {
namespace {

TEST(DecodePhoneticTest, ReplacesOnlyCodeLettersBetweenTheSlashes) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"/`Apl/\\n苹果", u"['æpl]\\n苹果"},
      {u"/`bJk/\\nn. 书", u"['bʊk]\\nn. 书"},
      {u"/ABEFGJNORTXYZ`./", u"[æɑəʃʒʊŋɔʌðєəθ',]"},
      {u"/kB:/\\nA/B", u"[kɑ:]\\nA/B"},  // code letters after the transcription stay
      {u"no phonetic\\nA line", u"no phonetic\\nA line"},
      {u"/A", u"[A"},    // one slash: opened, nothing decoded
      {u"//A", u"[]A"},  // closing slash before position 2
      {u"/A/", u"[æ]"},
  };
  for (const auto& [coded, decoded] : cases) {
    std::u16string text = coded;
    DecodePhonetic(&text);
    EXPECT_EQ(text, decoded);
  }
}

}  // namespace
}  // namespace glossa
