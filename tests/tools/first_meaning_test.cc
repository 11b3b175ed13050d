/*
 * Tests how FirstEnglishTranslation and FirstChineseGloss pick the first meaning from a finished
 * definition, and how IsAccepted checks an answer against that meaning.
 */
#include "tools/lxd_build/first_meaning.h"

#include <gtest/gtest.h>

namespace glossa::lxd_build {
namespace {

TEST(FirstMeaningTest, FindsTheFirstTranslationAsAReaderSeesIt) {
  const struct {
    const char* definition;
    const char* first;
  } cases[] = {
      {"/`ApEl/\\nn. 苹果；苹果树\\n*\\nsyn. pome", "苹果"},
      {"[ə'pl]\nconj. 当…的时候；而", "当…的时候"},
      {"/daid/\\nv. 死；死亡（die 的过去式）", "死"},
      {"/f/\\n好；没问题", "好"},  // no label
      {"v. 看（see 的过去式）", "看"},
      {"/x/", ""},
  };
  // Each case is traced on its own. The message names the definition, so a failure shows which
  // case broke.
  for (const auto& c : cases) {
    const FirstMeaning first = FirstEnglishTranslation(c.definition);
    // A definition with no translation, such as "/x/", gives no items and is compared as the empty
    // string.
    EXPECT_EQ(first.items.empty() ? "" : first.items[0], c.first) << c.definition;
  }
}

TEST(FirstMeaningTest, AcceptsAChineseGlossPieceUpToNotesArticlesAndTo) {
  const FirstMeaning rice = FirstChineseGloss("[mǐ fàn]\\n(cooked) rice\\nmeal");
  EXPECT_TRUE(IsAccepted(rice, {"rice"}, false));
  EXPECT_FALSE(IsAccepted(rice, {"meal"}, false));  // only the first line counts
  EXPECT_TRUE(IsAccepted(FirstChineseGloss("[zhī dào]\\nto know; to be aware of"), {"be aware of"}, false));
  EXPECT_TRUE(IsAccepted(FirstChineseGloss("[shēn tǐ]\\nthe body"), {"body"}, false));
  EXPECT_FALSE(IsAccepted(FirstChineseGloss(""), {"body"}, false));
  // English: the first translation itself, nothing later on the line.
  EXPECT_TRUE(IsAccepted(FirstEnglishTranslation("n. 公寓；房子"), {"公寓"}, true));
  // The same two translations in the other order fail, because only the item a reader sees first
  // is accepted.
  EXPECT_FALSE(IsAccepted(FirstEnglishTranslation("n. 房子；公寓"), {"公寓"}, true));
}

}  // namespace
}  // namespace glossa::lxd_build
