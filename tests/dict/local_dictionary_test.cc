/*
 * Checks LocalDictionary against .lxd files: one assembled byte by byte to reach parser edge
 * cases, fixtures from WriteFixture, and damaged copies of a fixture. The header holds fixed-width
 * hexadecimal fields that locate the English and Chinese top indexes, blocks and definitions. A
 * top index entry points into the block region, and a block record points into the definitions.
 * DamagedFileTest patches the bytes of a good fixture, writes them back and reopens, so each test
 * can break one field and check what still works.
 */
#include "dict/local_dictionary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/dict/lxd_fixture.h"

namespace glossa {
namespace {

using testing::Patch;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WriteFixture;

// Zero-padded to `digits` characters, the width of a header or record field.
std::string Hex(size_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*zx", digits, value);  // lower-case digits on purpose
  return buffer;
}

// A file assembled by hand: lower-case hex digits, a top key that starts with ",", a block
// headword that starts with ";", and English definitions of 0 and 255 bytes.
std::string HandMadeFile() {
  // 255 bytes, the most a two-digit length can give, so both ends of the length range are read.
  const std::string en_defs(255, 'x');
  // Each block record is eight hex digits, a space, the headword and ';'; as zh_block is built,
  // these are a 6-digit definition offset and a 2-digit length. ";semi" starts with the terminator
  // character and has length 0, and "apple" shares offset 0 with length 255.
  const std::string en_block =
      "00000000 ;semi;"
      "000000ff apple;";
  const std::string zh_defs = "[píng guǒ]\\napple";
  const std::string zh_block = "000000" + Hex(zh_defs.size(), 2) + " 苹果;";
  // The top key ",x" starts with the field separator; after it come six zero digits and the
  // block's length.
  const std::string en_top = ",x,000000" + Hex(en_block.size(), 6) + "\n";
  const std::string zh_top = "苹果,000000" + Hex(zh_block.size(), 6) + "\n";

  // The regions follow the header in this order, and each offset counts from the start of the
  // file.
  const size_t en_top_at = lxd::kHeaderBytes;
  const size_t zh_top_at = en_top_at + en_top.size();
  const size_t en_block_at = zh_top_at + zh_top.size();
  const size_t zh_block_at = en_block_at + en_block.size();
  const size_t en_defs_at = zh_block_at + zh_block.size();
  const size_t zh_defs_at = en_defs_at + en_defs.size();
  std::string header(lxd::kHeaderBytes, ' ');
  // Eight six-digit fields fill bytes 0 to 47. "abcdef", "9" and "a" fill the reserved fields at
  // 48, 54 and 55, byte 92 gets "00ff00", and every other header byte stays a space.
  Patch(&header, 0,
        Hex(en_top_at, 6) + Hex(en_top.size(), 6) + Hex(zh_top_at, 6) + Hex(zh_top.size(), 6) + Hex(en_block_at, 6) +
            Hex(en_defs_at, 6) + Hex(zh_block_at, 6) + Hex(zh_defs_at, 6) + "abcdef" + "9" + "a");
  Patch(&header, 92, "00ff00");
  return header + en_top + zh_top + en_block + zh_block + en_defs + zh_defs;
}

TEST(LocalDictionaryTest, ReadsAHandMadeFileWithEdgeCases) {
  TempDir dir;
  const std::string path = dir.File("hand.lxd");
  WriteFileBytes(path, HandMadeFile());
  LocalDictionary dictionary;
  dictionary.Open(path);
  ASSERT_TRUE(dictionary.is_open());

  EXPECT_EQ(dictionary.header().fields[lxd::kReserved48], 0xABCDEFu);  // lower-case digits
  EXPECT_EQ(dictionary.header().fields[lxd::kReserved54], 9u);
  EXPECT_EQ(dictionary.header().fields[lxd::kReserved55], 10u);
  EXPECT_EQ(dictionary.header().fields[lxd::kReserved92], 0xFF00u);

  // The top index size ends exactly after the terminator of its only record.
  ASSERT_EQ(dictionary.top_index(kDictEnglish).size(), 1u);
  EXPECT_EQ(dictionary.top_index(kDictEnglish)[0].headword, u",x");
  ASSERT_EQ(dictionary.top_index(kDictChinese).size(), 1u);
  EXPECT_EQ(dictionary.top_index(kDictChinese)[0].headword, u"苹果");

  // The block is loaded with the top entry's own offset and length, as a search would load it.
  const IndexEntry& block = dictionary.top_index(kDictEnglish)[0];
  dictionary.LoadBlock(kDictEnglish, block.offset, block.length);
  ASSERT_EQ(dictionary.current_block(kDictEnglish).size(), 2u);
  EXPECT_EQ(dictionary.current_block(kDictEnglish)[0].headword, u";semi");
  EXPECT_EQ(dictionary.current_block(kDictEnglish)[1].headword, u"apple");

  std::u16string definition = u"stale";
  // A zero-length read succeeds and overwrites "stale" with empty text.
  EXPECT_TRUE(dictionary.ReadDefinition(kDictEnglish, 0, 0, &definition));
  EXPECT_EQ(definition, u"");
  EXPECT_TRUE(dictionary.ReadDefinition(kDictEnglish, 0, 255, &definition));
  EXPECT_EQ(definition, std::u16string(255, u'x'));
  EXPECT_TRUE(dictionary.LookupExact(kDictChinese, u"苹果", &definition));
  EXPECT_EQ(definition, u"[píng guǒ]\\napple");
}

// The slash-enclosed transcription of an English definition is rewritten into bracketed phonetic
// text; a Chinese definition keeps its slashes as stored.
TEST(LocalDictionaryTest, EnglishDefinitionsArePhoneticDecodedChineseAreNot) {
  TempDir dir;
  const std::string path = WriteFixture(dir, {{"apple", "/`Apl/\\n苹果"}}, {{"苹果", "[píng guǒ]\\napple /A/"}});
  LocalDictionary dictionary;
  dictionary.Open(path);
  std::u16string definition;
  ASSERT_TRUE(dictionary.LookupExact(kDictEnglish, u"apple", &definition));
  EXPECT_EQ(definition, u"['æpl]\\n苹果");
  ASSERT_TRUE(dictionary.LookupExact(kDictChinese, u"苹果", &definition));
  EXPECT_EQ(definition, u"[píng guǒ]\\napple /A/");
}

TEST(LocalDictionaryTest, DefinitionEndsAtItsFirstNulByte) {
  TempDir dir;
  const std::string path = WriteFixture(dir, {{"apple", "fruit"}}, {});
  std::string bytes = ReadFileBytes(path);
  // "fruit" is the last five bytes, so size - 3 is its 'u' and the definition reads "fr".
  bytes[bytes.size() - 3] = '\0';  // "fruit" is the last definition of the file
  WriteFileBytes(path, bytes);
  LocalDictionary dictionary;
  dictionary.Open(path);
  std::u16string definition;
  ASSERT_TRUE(dictionary.LookupExact(kDictEnglish, u"apple", &definition));
  EXPECT_EQ(definition, u"fr");
}

// After a failed open, lookups and suggestions fail, and BuildSuggestions leaves the caller's list
// as it was.
TEST(LocalDictionaryTest, MissingFileLeavesAnEmptyDictionary) {
  TempDir dir;
  LocalDictionary dictionary;
  dictionary.Open(dir.File("absent.lxd"));
  EXPECT_FALSE(dictionary.is_open());
  std::u16string definition;
  std::vector<std::u16string> words{u"kept"};
  EXPECT_FALSE(dictionary.LookupExact(kDictEnglish, u"apple", &definition));
  EXPECT_FALSE(dictionary.BuildSuggestions(kDictEnglish, u"apple", &words));
  EXPECT_EQ(words, std::vector<std::u16string>{u"kept"});
}

// "absent/lxdict.lxd" lies in a folder that does not exist and still counts as missing;
// dir.File("") names the folder itself.
TEST(LocalDictionaryTest, OpenSaysWhyThereIsNoDictionary) {
  TempDir dir;
  const std::string good = WriteFixture(dir, {{"apple", "fruit"}}, {});
  WriteFileBytes(dir.File("junk.lxd"), "not a dictionary");
  const std::string fifo = dir.File("pipe.lxd");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, DictOpenError> cases[] = {
      {good, DictOpenError::kNone},
      {dir.File("absent.lxd"), DictOpenError::kMissing},
      {dir.File("absent/lxdict.lxd"), DictOpenError::kMissing},
      {dir.File(""), DictOpenError::kNotRegular},  // the folder
      {fifo, DictOpenError::kNotRegular},          // refused without waiting for a writer
      {"/dev/zero", DictOpenError::kNotRegular},
      {dir.File("junk.lxd"), DictOpenError::kNotDictionary},
  };
  for (const auto& [path, error] : cases) {
    LocalDictionary dictionary;
    EXPECT_EQ(dictionary.Open(path), error) << path;
  }
  EXPECT_STREQ(DictOpenErrorText(DictOpenError::kNotDictionary), "not a dictionary file (no index found)");
}

// The file is written as "LXDict.lxd" and opened by a lower-case name, so a successful lookup
// shows the name was matched ignoring case.
TEST(LocalDictionaryTest, OpensAFileWhoseNameDiffersInCase) {
  TempDir dir;
  WriteFixture(dir, {{"apple", "fruit"}}, {}, 2048, "LXDict.lxd");
  LocalDictionary dictionary;
  dictionary.Open(dir.File("lxdict.lxd"));
  std::u16string definition;
  EXPECT_TRUE(dictionary.LookupExact(kDictEnglish, u"apple", &definition));
}

// --- Damaged files -------------------------------------------------------------------------------

std::vector<DictRecord> Words(const char* prefix, int n) {
  std::vector<DictRecord> records;
  for (int i = 0; i < n; ++i) {
    char word[32];
    std::snprintf(word, sizeof word, "%s%03d", prefix, i);
    records.push_back({word, std::string("def of ") + word});
  }
  return records;
}

class DamagedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 64-byte blocks spread the 60 English words over several blocks, so one damaged block leaves
    // others to search.
    path_ = WriteFixture(dir_, Words("en", 60), {{"中", "middle"}, {"苹果", "apple"}}, 64);
    bytes_ = ReadFileBytes(path_);
    ASSERT_GT(Field(lxd::kEnglishTopSize), 0u);
  }
  // Reads a header field from the current bytes with the library's layout and hex parsing, so
  // patches can aim at real offsets.
  uint32_t Field(int f) const {
    const lxd::FieldLayout& layout = lxd::kHeaderLayout[f];
    return lxd::ParseHex(bytes_.data() + layout.offset, bytes_.data() + bytes_.size(), layout.digits);
  }
  // The tests rely on Open on the same object replacing whatever the previous open loaded.
  void Reopen() {
    WriteFileBytes(path_, bytes_);
    dictionary_.Open(path_);
  }
  bool Found(DictKind kind, std::u16string_view word) {
    std::u16string definition;
    return dictionary_.LookupExact(kind, word, &definition);
  }

  TempDir dir_;
  std::string path_;
  std::string bytes_;
  LocalDictionary dictionary_;
};

TEST_F(DamagedFileTest, AHeaderFieldPointingPastTheEndEmptiesOnlyItsRegion) {
  const struct {
    int field;
    const char* value;
  } cases[] = {
      {lxd::kEnglishTopOffset, "FFFFFF"},      {lxd::kEnglishTopSize, "FFFFFF"},   {lxd::kEnglishBlockBase, "FFFFFF"},
      {lxd::kEnglishDefinitionBase, "FFFFF0"}, {lxd::kEnglishTopOffset, "zz0000"},
  };
  const std::string intact = bytes_;
  for (const auto& c : cases) {
    bytes_ = intact;
    // Patch overwrites the field's digits in place; "zz0000" is not hex at all.
    Patch(&bytes_, lxd::kHeaderLayout[c.field].offset, c.value);
    Reopen();
    SCOPED_TRACE(c.field);
    // A huge top index size is clipped to the file: the index still parses up to its real end.
    EXPECT_EQ(Found(kDictEnglish, u"en007"), c.field == lxd::kEnglishTopSize);
    // The Chinese part has its own fields, so it is still found in every case.
    EXPECT_TRUE(Found(kDictChinese, u"苹果"));
  }
}

TEST_F(DamagedFileTest, ABadRecordLosesOnlyItsOwnWord) {
  // Corrupt the definition offset of the first record of the first English block.
  const uint32_t first_record = Field(lxd::kEnglishBlockBase);
  Patch(&bytes_, first_record, "g00000");
  Reopen();
  EXPECT_FALSE(Found(kDictEnglish, u"en000"));
  EXPECT_TRUE(Found(kDictEnglish, u"en001"));
  EXPECT_TRUE(Found(kDictEnglish, u"en059"));
}

TEST_F(DamagedFileTest, ADefinitionPastTheEndIsNotFound) {
  bytes_.resize(bytes_.size() - 3);  // the last Chinese definition loses its tail
  Reopen();
  // A definition whose length runs past the end of the file is not returned at all, rather than
  // cut short.
  EXPECT_FALSE(Found(kDictChinese, u"苹果"));
  EXPECT_TRUE(Found(kDictChinese, u"中"));
  EXPECT_TRUE(Found(kDictEnglish, u"en030"));
}

// Nothing is expected of the damaged files except that every call returns. The cuts fall at every
// seventh length, and the flips put a NUL, a separator, 'F' or 0xFF at every third byte.
TEST_F(DamagedFileTest, EveryTruncationAndEveryByteFlipIsSurvived) {
  const std::string intact = bytes_;
  std::vector<std::u16string> words;
  std::u16string definition;
  for (size_t cut = 0; cut < intact.size(); cut += 7) {
    bytes_ = intact.substr(0, cut);
    Reopen();
    dictionary_.LookupExact(kDictEnglish, u"en042", &definition);
    dictionary_.BuildSuggestions(kDictEnglish, u"en0", &words);
    dictionary_.BuildSuggestions(kDictChinese, u"苹", &words);
  }
  for (size_t at = 0; at < intact.size(); at += 3) {
    bytes_ = intact;
    for (const char bad : {'\0', ',', ';', 'F', '\xFF'}) {
      bytes_[at] = bad;
      Reopen();
      dictionary_.LookupExact(kDictEnglish, u"en042", &definition);
      dictionary_.BuildSuggestions(kDictEnglish, u"en", &words);
      dictionary_.BuildSuggestions(kDictChinese, u"中", &words);
      // When the Chinese build fails, words keeps its earlier list, so rows beyond the Chinese
      // records may be asked for as well.
      for (size_t i = 0; i < words.size(); ++i) dictionary_.DefinitionForSuggestion(i, kDictChinese, &definition);
    }
  }
  // Intact again: everything back.
  bytes_ = intact;
  Reopen();
  EXPECT_TRUE(Found(kDictEnglish, u"en042"));
}

}  // namespace
}  // namespace glossa
