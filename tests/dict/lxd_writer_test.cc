/*
 * Tests the dictionary file writer against the reader that opens its output. Input the format
 * cannot hold is refused with a dictionary kind, the record's index within its list and a message,
 * and no file is left behind. Separators at the start of a headword and 255-byte definitions are
 * accepted. Random records written with several block sizes must each be found by LocalDictionary,
 * with each block strictly ordered by lower-cased headword and the top index naming each block's
 * first headword.
 */
#include "dict/lxd_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "dict/local_dictionary.h"
#include "platform/text.h"
#include "tests/dict/lxd_fixture.h"

namespace glossa {
namespace {

using testing::TempDir;

// The index is the record's position within its own list. The duplicate check ignores case, so
// "apple" at 2 clashes with "Apple" at 0. 256 bytes is refused here while 255 is accepted below.
TEST(LxdWriterTest, RefusesWhatTheFormatCannotHoldAndLeavesNoFile) {
  const struct {
    const char* name;
    std::vector<DictRecord> english, chinese;
    DictKind kind;
    size_t index;
    const char* says;
  } cases[] = {
      {"256-byte definition", {{"a", "x"}, {"b", std::string(256, 'x')}}, {}, kDictEnglish, 1, "256 bytes"},
      {"duplicate key", {{"Apple", "1"}, {"pear", "2"}, {"apple", "3"}}, {}, kDictEnglish, 2, "duplicate key"},
      {"comma inside", {}, {{"苹,果", "x"}}, kDictChinese, 0, "contains"},
      {"semicolon inside", {{"a;b", "x"}}, {}, kDictEnglish, 0, "contains"},
      {"empty headword", {{"", "x"}}, {}, kDictEnglish, 0, "empty headword"},
      {"bad UTF-8", {{"caf\xE9", "x"}}, {}, kDictEnglish, 0, "UTF-8"},
      {"NUL", {{"a", std::string("x\0y", 3)}}, {}, kDictEnglish, 0, "NUL"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.File("out.lxd");
    LxdWriteError error;
    EXPECT_FALSE(WriteLxdFile(path, c.english, c.chinese, {}, &error)) << c.name;
    EXPECT_EQ(error.kind, c.kind) << c.name;
    EXPECT_EQ(error.index, c.index) << c.name;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.name << ": " << error.message;
    // The folder starts empty, so emptiness afterwards shows that no partial output was left.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.name;
  }
}

TEST(LxdWriterTest, AcceptsLeadingSeparatorsAndTheLongestDefinition) {
  TempDir dir;
  LocalDictionary dictionary;
  // A comma or semicolon is refused inside a headword but accepted as its first character. The
  // small block size of 15 is passed to the fixture.
  dictionary.Open(testing::WriteFixture(dir, {{",comma", "a"}, {";semi", std::string(255, 'z')}}, {}, 15));
  std::u16string definition;
  EXPECT_TRUE(dictionary.LookupExact(kDictEnglish, u",comma", &definition));
  EXPECT_TRUE(dictionary.LookupExact(kDictEnglish, u";semi", &definition));
  EXPECT_EQ(definition.size(), 255u);
}

// Random headwords (mixed case, Latin-1, CJK, astral) with definitions of 0-255 bytes, written with
// several block sizes: the reader must find every one, and the file must satisfy the ordering rule.
TEST(LxdWriterTest, EveryRecordRoundTripsThroughTheReader) {
  // A fixed seed gives the same records on every run.
  std::mt19937 random(7);
  const std::vector<std::u16string> alphabet = {u"a", u"b", u"c", u"d", u"e", u"o", u"z",  u"A",  u"B",         u"Z",
                                                u" ", u"-", u"'", u"é", u"É", u"ß", u"苹", u"中", u"\U0001F34E"};
  std::vector<DictRecord> english, chinese;
  std::set<std::u16string> keys;
  while (english.size() < 400) {
    std::u16string word(1, u"abcdefghijklmnopqrstuvwxyz"[random() % 26]);
    for (size_t n = random() % 9; n > 0; --n) word += alphabet[random() % alphabet.size()];
    // Keys are deduplicated in lower case because the writer refuses headwords that differ only in
    // case.
    if (!keys.insert(ToLowerSimple(word)).second) continue;
    std::string definition(random() % 256, 'd');
    // Varying the first byte keeps definitions of equal length distinguishable.
    if (!definition.empty()) definition[0] = 'a' + english.size() % 26;
    english.push_back({Utf16ToUtf8(word), definition});
    // Each Chinese headword is 中 plus a unique English word, so the Chinese list has no duplicates
    // either.
    chinese.push_back({Utf16ToUtf8(u"中" + word), "zh " + Utf16ToUtf8(word)});
  }
  // A block size of 1 forces single-record blocks, while 1 << 16 gives large blocks.
  for (size_t block_bytes : {1, 64, 700, 1 << 16}) {
    TempDir dir;
    LocalDictionary dictionary;
    dictionary.Open(testing::WriteFixture(dir, english, chinese, block_bytes));
    for (DictKind kind : {kDictEnglish, kDictChinese}) {
      const auto& top = dictionary.top_index(kind);
      ASSERT_FALSE(top.empty());
      std::u16string previous_last;
      size_t records = 0;
      for (size_t b = 0; b < top.size(); ++b) {
        dictionary.LoadBlock(kind, top[b].offset, top[b].length);
        const auto& block = dictionary.current_block(kind);
        ASSERT_FALSE(block.empty());
        // A block may exceed block_bytes only when it holds a single record.
        EXPECT_TRUE(block.size() == 1 || top[b].length <= block_bytes) << block_bytes;
        EXPECT_EQ(top[b].headword, block.front().headword);
        // The strict order must also hold across block boundaries, not only within a block.
        if (b > 0) EXPECT_LT(ToLowerSimple(previous_last), ToLowerSimple(block.front().headword));
        for (size_t i = 1; i < block.size(); ++i) {
          EXPECT_LT(ToLowerSimple(block[i - 1].headword), ToLowerSimple(block[i].headword));
        }
        previous_last = block.back().headword;
        records += block.size();
      }
      EXPECT_EQ(records, english.size());
    }
    for (size_t i = 0; i < english.size(); ++i) {
      std::u16string query = Utf8ToUtf16(english[i].headword), definition, headword;
      ClassifyQuery(&query);
      // The query goes through ClassifyQuery and ToLowerSimple before lookup. The headword
      // returned must still match the stored spelling and case.
      ASSERT_TRUE(dictionary.LookupExact(kDictEnglish, ToLowerSimple(query), &definition, &headword))
          << english[i].headword;
      EXPECT_EQ(Utf16ToUtf8(headword), english[i].headword);
      EXPECT_EQ(Utf16ToUtf8(definition), english[i].definition);
      ASSERT_TRUE(dictionary.LookupExact(kDictChinese, ToLowerSimple(Utf8ToUtf16(chinese[i].headword)), &definition));
      EXPECT_EQ(Utf16ToUtf8(definition), chinese[i].definition);
    }
  }
}

}  // namespace
}  // namespace glossa
