/*
 * Checks how typed text turns into dictionary results. ClassifyQuery folds ASCII capitals and
 * picks the English or Chinese part, and CompareKey orders a query against index words. FindBlock
 * and FindInBlock search the top index and one block, and LocalDictionary builds suggestions and
 * exact lookups. SuggestionTest writes a small fixture whose 60-byte blocks hold four headwords
 * each, so suggestion runs cross block boundaries at known places. Suggest follows the input box's
 * order: normalise, classify, then build.
 */
#include <gtest/gtest.h>

#include "dict/local_dictionary.h"
#include "dict/suggestion_rows.h"
#include "tests/dict/lxd_fixture.h"

namespace glossa {
namespace {

using testing::TempDir;
using testing::WriteFixture;
using Words = std::vector<std::u16string>;

// ASCII capitals are folded even when the query fits no part, as in "3d打印", while 'É' is left as
// it is. U+9FFF counts as Chinese but U+4DFF does not. A hyphen, a digit or a leading no-break
// space leaves the query in no part.
TEST(ClassifyQueryTest, FoldsAsciiCapitalsAndPicksThePart) {
  const struct {
    std::u16string query;
    std::u16string folded;
    DictKind kind;
  } cases[] = {
      {u"Apple", u"apple", kDictEnglish}, {u"zEBRA", u"zebra", kDictEnglish},
      {u"苹果", u"苹果", kDictChinese},   {u"\u9FFF", u"\u9FFF", kDictChinese},
      {u"\u4DFF", u"\u4DFF", kDictNone},  {u"3D打印", u"3d打印", kDictNone},
      {u"-ism", u"-ism", kDictNone},      {u"\u00A0apple", u"\u00A0apple", kDictNone},
      {u"Éclair", u"Éclair", kDictNone},  {u"", u"", kDictNone},
  };
  for (const auto& c : cases) {
    std::u16string query = c.query;
    EXPECT_EQ(ClassifyQuery(&query), c.kind);
    EXPECT_EQ(query, c.folded);
  }
}

// Only the index word is lowered, beyond ASCII too ("Éclair" equals "éclair"). A capital in the
// query makes it sort first, because 'A' is below 'a'. Units compare unsigned, so 'z' (0x7A) sorts
// before U+00E0.
TEST(CompareKeyTest, LowerCasesOnlyTheIndexWord) {
  const struct {
    std::u16string query, word;
    int sign;
  } cases[] = {
      {u"apple", u"Apple", 0},   {u"app", u"apple", -1}, {u"apples", u"apple", 1}, {u"china", u"China", 0},
      {u"Apple", u"apple", -1},                          // the query is not folded here
      {u"éclair", u"Éclair", 0}, {u"z", u"\u00E0", -1},  // unsigned 16-bit units
      {u"", u"a", -1},           {u"", u"", 0},
  };
  for (const auto& c : cases) {
    const int r = CompareKey(c.query, c.word);
    // Reduced to its sign, since only the sign of the result is checked.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << std::string(c.query.begin(), c.query.end());
  }
}

// Offsets equal positions and every length is 1, so FindBlock's offset can be checked against its
// position.
std::vector<IndexEntry> Index(std::initializer_list<const char16_t*> words) {
  std::vector<IndexEntry> index;
  uint32_t n = 0;
  for (const char16_t* w : words) index.push_back({w, n++, 1});
  return index;
}

// The block found is the last one whose first key is at or below the query: "c" lands in the block
// of "b", and anything past "h" lands in the last block. A query before the first key is not
// found.
TEST(FindBlockTest, PicksTheBlockWhoseRangeHoldsTheQuery) {
  const auto top = Index({u"b", u"d", u"f", u"h"});
  const struct {
    std::u16string query;
    bool found;
    int position;
  } cases[] = {
      {u"a", false, -2}, {u"b", true, 0}, {u"c", true, 0},  {u"d", true, 1},  {u"e", true, 1},
      {u"g", true, 2},   {u"h", true, 3}, {u"hz", true, 3}, {u"zz", true, 3},
  };
  for (const auto& c : cases) {
    const SearchResult r = FindBlock(top, c.query);
    EXPECT_EQ(r.found, c.found) << std::string(c.query.begin(), c.query.end());
    if (c.found) {
      EXPECT_EQ(r.position, c.position);
      EXPECT_EQ(r.offset, static_cast<uint32_t>(c.position));
    }
  }
  EXPECT_FALSE(FindBlock({}, u"a").found);
}

// When the query is not found, the position is where it would be inserted: "applz" sorts after
// "apply" and before "bake", giving 2, and "c" is past all five words, giving 5.
TEST(FindInBlockTest, ReportsTheMatchOrWhereTheQueryWouldStand) {
  const auto block = Index({u"apple", u"apply", u"bake", u"bland", u"blank"});
  const struct {
    std::u16string query;
    bool found;
    int position;
  } cases[] = {
      {u"apple", true, 0}, {u"blank", true, 4}, {u"applz", false, 2}, {u"apples", false, 1},
      {u"b", false, 2},    {u"bl", false, 3},   {u"c", false, 5},
  };
  for (const auto& c : cases) {
    const SearchResult r = FindInBlock(block, c.query);
    EXPECT_EQ(r.found, c.found) << std::string(c.query.begin(), c.query.end());
    EXPECT_EQ(r.position, c.position) << std::string(c.query.begin(), c.query.end());
  }
}

// Only bounds are checked: on unsorted records both searches return, and the in-block position may
// equal the size while the block position stays below it.
TEST(FindInBlockTest, UnsortedRecordsNeverHangTheSearch) {
  const auto shuffled = Index({u"m", u"c", u"x", u"a", u"q", u"b", u"z", u"d"});
  for (const char16_t* q : {u"a", u"b", u"n", u"zz", u""}) {
    const SearchResult in_block = FindInBlock(shuffled, q);
    EXPECT_LE(in_block.position, 8);
    const SearchResult block = FindBlock(shuffled, q);
    EXPECT_LT(block.position, 8);
  }
}

// Five-letter headwords make 15-byte records, so 60-byte blocks hold exactly four:
//   0: aback abate apple apply    1: appsa appsb bapps bland   2: blank blast blaze bleak
//   3: bless blimp blind blink    4: zebra zesty zilch zonal
class SuggestionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<DictRecord> english;
    for (const char* w : {"aback", "abate", "apple", "apply", "appsa", "appsb", "bapps", "bland", "blank", "blast",
                          "blaze", "bleak", "bless", "blimp", "blind", "blink", "zebra", "zesty", "zilch", "zonal"}) {
      english.push_back({w, std::string("/") + w + "/\\ngloss of " + w + "\\nmore"});
    }
    // apple's definition is replaced so that its gloss can be told apart from the generated "gloss
    // of" lines.
    english[2].definition = "/`Apl/\\nn. 苹果\\nn. 苹果树";
    const std::vector<DictRecord> chinese = {
        {"苹果", "[píng guǒ]\\napple"}, {"苹果树", "[píng guǒ shù]\\napple tree"}, {"中国", "[Zhōng guó]\\nChina"}};
    dictionary_.Open(WriteFixture(dir_, english, chinese, 60));
    // Five top entries confirm the four-per-block layout drawn above.
    ASSERT_EQ(dictionary_.top_index(kDictEnglish).size(), 5u);
  }

  // The input box flow: normalise, classify, build.
  Words Suggest(std::u16string typed, bool* built = nullptr) {
    TypedTextNormaliser normaliser;
    Words words;
    bool ok = false;
    // Classification runs only for text the normaliser lets through; kind_ is kept for the
    // DefinitionForSuggestion calls that follow.
    if (normaliser.Normalise(&typed) == TypedTextNormaliser::Outcome::kSearch) {
      kind_ = ClassifyQuery(&typed);
      ok = dictionary_.BuildSuggestions(kind_, typed, &words);
    }
    if (built != nullptr) *built = ok;
    return words;
  }

  TempDir dir_;
  LocalDictionary dictionary_;
  DictKind kind_ = kDictNone;
};

// Gathering starts at the query's place and reads at most the block found and the next one. A word
// is kept when it contains the query, which is why "bapps" follows "appsb" and "bland" does not.
// For "bl", blocks 1 and 2 are read, so "bless" in block 3 is missed.
TEST_F(SuggestionTest, GathersFromTheQuerysPlaceOverAtMostTwoBlocks) {
  const struct {
    std::u16string typed;
    Words expected;
  } cases[] = {
      {u"apple", {u"apple"}},                                        // an exact match comes first
      {u"app", {u"apple", u"apply", u"appsa", u"appsb", u"bapps"}},  // runs into the next block; "bapps" contains it
      {u"bl", {u"bland", u"blank", u"blast", u"blaze", u"bleak"}},   // no third block is read
      {u"z", {u"zebra", u"zesty", u"zilch", u"zonal"}},  // starts past the end of block 3; block 4 is the last
      {u"zo", {u"zonal"}},
      {u"  APP \u00A0", {u"apple", u"apply", u"appsa", u"appsb", u"bapps"}},
      {u"blx", {}},
      {u"苹", {u"苹果", u"苹果树"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Suggest(c.typed), c.expected) << std::string(c.typed.begin(), c.typed.end());
    // The stored records run parallel to the words, in the same order.
    ASSERT_EQ(dictionary_.suggestion_records().size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(dictionary_.suggestion_records()[i].headword, c.expected[i]);
    }
  }
}

// "a" sorts before "aback", the first key, so FindBlock finds no block; the other queries fit no
// part or are empty once normalised.
TEST_F(SuggestionTest, UnsearchableQueriesBuildNothing) {
  for (const char16_t* typed : {u"a", u"3d", u"-ism", u"\u00A0apple", u"   "}) {
    bool built = true;
    EXPECT_EQ(Suggest(typed, &built), Words{});
    EXPECT_FALSE(built) << "query sorting before the first key, or not searchable";
  }
}

// Rows index the last suggestion list: row 5 is past its five words, and kDictNone names no part.
// Here the gloss is the line after the transcription.
TEST_F(SuggestionTest, RowsReadTheirDefinitionsAndGlosses) {
  const Words words = Suggest(u"app");
  std::u16string definition, headword;
  ASSERT_TRUE(dictionary_.DefinitionForSuggestion(0, kind_, &definition, &headword));
  EXPECT_EQ(headword, u"apple");
  EXPECT_EQ(SuggestionGloss(definition), u"n. 苹果");
  ASSERT_TRUE(dictionary_.DefinitionForSuggestion(4, kind_, &definition));
  EXPECT_EQ(SuggestionGloss(definition), u"gloss of bapps");
  EXPECT_FALSE(dictionary_.DefinitionForSuggestion(5, kind_, &definition));
  EXPECT_FALSE(dictionary_.DefinitionForSuggestion(0, kDictNone, &definition));
}

// Headwords that come first or last in their blocks are found like the rest, while prefixes and
// extensions of headwords are not.
TEST_F(SuggestionTest, ExactLookupFindsEveryHeadwordAndNothingElse) {
  for (const char16_t* word : {u"aback", u"apply", u"appsa", u"bland", u"blank", u"blink", u"zebra", u"zonal"}) {
    std::u16string definition, headword;
    EXPECT_TRUE(dictionary_.LookupExact(kDictEnglish, word, &definition, &headword));
    EXPECT_EQ(headword, word);
  }
  std::u16string definition;
  for (const char16_t* word : {u"a", u"appl", u"apples", u"blan", u"zz"}) {
    EXPECT_FALSE(dictionary_.LookupExact(kDictEnglish, word, &definition));
  }
  EXPECT_TRUE(dictionary_.LookupExact(kDictChinese, u"中国", &definition));
  EXPECT_EQ(definition, u"[Zhōng guó]\\nChina");
  EXPECT_FALSE(dictionary_.LookupExact(kDictNone, u"apple", &definition));
}

// The 20 words gathered run from "cab" to "ccb", and eight of them contain "cab".
TEST(SuggestionCapTest, TwentyWordsAreGatheredBeforeTheFilter) {
  TempDir dir;
  std::vector<DictRecord> english;
  for (const char* w : {"cab",   "caba", "cabal", "cabby", "caber", "cabin", "cable", "cac",  "cad", "cade",  "cadet",
                        "cadge", "cafe", "cage",  "cagey", "cake",  "calf",  "calm",  "ccab", "ccb", "cdcab", "cod"}) {
    english.push_back({w, "x"});
  }
  LocalDictionary dictionary;
  dictionary.Open(WriteFixture(dir, english, {}));
  Words words;
  ASSERT_TRUE(dictionary.BuildSuggestions(kDictEnglish, u"cab", &words));
  // "ccab" is the 19th word gathered; "cdcab" would be the 21st.
  EXPECT_EQ(words, (Words{u"cab", u"caba", u"cabal", u"cabby", u"caber", u"cabin", u"cable", u"ccab"}));
}

// ClassifyQuery folds "CHINA" to "china", and CompareKey lowers the stored "China" to match, while
// the headword returned keeps its capital. "chin" sorts before the query and does not contain it.
TEST(MixedCaseTest, HeadwordsKeepTheirCaseAndMatchLowerCaseQueries) {
  TempDir dir;
  LocalDictionary dictionary;
  dictionary.Open(WriteFixture(dir, {{"China", "中国"}, {"chin", "下巴"}, {"chinaware", "瓷器"}}, {}));
  std::u16string query = u"CHINA", definition, headword;
  ASSERT_EQ(ClassifyQuery(&query), kDictEnglish);
  ASSERT_TRUE(dictionary.LookupExact(kDictEnglish, query, &definition, &headword));
  EXPECT_EQ(headword, u"China");
  Words words;
  ASSERT_TRUE(dictionary.BuildSuggestions(kDictEnglish, u"china", &words));
  EXPECT_EQ(words, (Words{u"China", u"chinaware"}));
}

}  // namespace
}  // namespace glossa
