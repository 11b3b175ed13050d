/*
 * Checks the dictionary suggestion helpers. TypedTextNormaliser::Normalise trims typed text in
 * place and returns whether a search should run. Its on_first_character_changed callback reports a
 * new first character across successive calls. SuggestionGloss cuts a short gloss line out of a
 * full definition string. The normaliser keeps state from one call to the next, which is why the
 * trimming cases each build their own instance.
 */
#include "dict/suggestion_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace glossa {
namespace {

TEST(TypedTextNormaliserTest, TrimsLikeTheInputBox) {
  const struct {
    std::u16string typed;
    std::u16string normalised;
    TypedTextNormaliser::Outcome outcome;
  } cases[] = {
      {u"apple", u"apple", TypedTextNormaliser::Outcome::kSearch},
      {u"  apple \u00A0 ", u"apple", TypedTextNormaliser::Outcome::kSearch},
      {u"\u00A0apple", u"\u00A0apple", TypedTextNormaliser::Outcome::kSearch},  // leading NBSP stays
      {u"ice cream ", u"ice cream", TypedTextNormaliser::Outcome::kSearch},
      {u" \u00A0 ", u"", TypedTextNormaliser::Outcome::kEmpty},
      {u"", u"", TypedTextNormaliser::Outcome::kEmpty},
  };
  for (const auto& c : cases) {
    // A new normaliser for each case, so no first character remembered from an earlier case
    // carries over.
    TypedTextNormaliser normaliser;
    std::u16string text = c.typed;
    EXPECT_EQ(normaliser.Normalise(&text), c.outcome);
    EXPECT_EQ(text, c.normalised);
  }
}

TEST(TypedTextNormaliserTest, ReportsEachNewFirstCharacterOnce) {
  TypedTextNormaliser normaliser;
  std::vector<char16_t> starts;
  normaliser.on_first_character_changed = [&](char16_t first) { starts.push_back(first); };
  // The loop variable is a copy, because Normalise rewrites the string it is given; the calls
  // share one normaliser so its memory of the last first character builds up.
  for (std::u16string typed : {u"a", u"ap", u"app", u"App", u"", u"a", u"苹"}) {
    normaliser.Normalise(&typed);
  }
  // "App" starts a new lookup (compared before case folding); clearing the box forgets "A".
  EXPECT_EQ(starts, (std::vector<char16_t>{u'a', u'A', u'a', u'苹'}));
}

TEST(SuggestionGlossTest, TakesTheFirstLineAfterThePhonetic) {
  // In these literals "\\n" is a backslash followed by n, not a line break. That two-character
  // pair is the separator. After a "]" that is directly followed by it, the gloss is the text up
  // to the next separator; otherwise it is the text before the first separator, or the whole
  // string if there is none.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"['æpl]\\nn. 苹果\\nn. 苹果树", u"n. 苹果"},
      {u"['æpl]\\nn. 苹果", u"n. 苹果"},
      {u"[píng guǒ]\\napple\\n*", u"apple"},
      {u"n. 苹果\\nn. 苹果树", u"n. 苹果"},  // no phonetic: first line
      {u"[x] \\nfirst\\nsecond", u"[x] "},   // "]" not followed by the separator
      {u"only line", u"only line"},
      {u"", u""},
  };
  for (const auto& [definition, gloss] : cases) {
    EXPECT_EQ(SuggestionGloss(definition), gloss);
  }
}

}  // namespace
}  // namespace glossa
