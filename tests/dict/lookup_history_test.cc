/*
 * Tests the lookup history's file format and its in-memory behaviour. The file is a little-endian
 * int32 count, then for each record a uint16 word length and a uint16 page length, each counted in
 * UTF-16 units, followed by the word and page units in UTF-16LE. Tests build histories by calling
 * Add oldest first, so records() comes back newest first. Load sets the path that Save writes to,
 * so a history that was never loaded cannot save. The decoding cases check how much of a cut or
 * damaged file survives, and which outcome is reported.
 */
#include "dict/lookup_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/dict/lxd_fixture.h"

namespace glossa {
namespace {

using namespace std::string_literals;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

using Records = std::vector<HistoryRecord>;

// Writes the value little-endian, low byte first, as the file stores lengths; 129 becomes 0x81
// then 0x00.
void PutU16At(std::string* bytes, size_t offset, uint16_t value) {
  (*bytes)[offset] = static_cast<char>(value & 0xFF);
  (*bytes)[offset + 1] = static_cast<char>(value >> 8);
}

void PutI32At(std::string* bytes, size_t offset, int32_t value) {
  // Works on the two's-complement bits, so -1 is written as four 0xFF bytes and 0x7FFFFFFF as FF
  // FF FF 7F.
  const auto bits = static_cast<uint32_t>(value);
  for (size_t b = 0; b < 4; ++b) (*bytes)[offset + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
}

// Decodes from a copy of exactly the given size, so a read past the end leaves the allocation.
HistoryLoadOutcome Decode(const std::string& bytes, Records* records) {
  const std::vector<char> exact(bytes.begin(), bytes.end());
  return DecodeHistory(exact.data(), exact.data() + exact.size(), records);
}

// A history holding `records` (newest first), built the way the view builds it.
LookupHistory HistoryOf(const Records& records) {
  LookupHistory history;
  // Add puts its word at the front, so adding from the oldest end makes records() equal `records`.
  for (auto r = records.rbegin(); r != records.rend(); ++r) history.Add(r->word, r->page);
  return history;
}

// Mixes a non-ASCII word with an empty page, and is shared by the cut and damage tests below.
const Records kThree = {{u"a", u"<p>1</p>"}, {u"bb", u"x"}, {u"中", u""}};

TEST(HistoryFileTest, LayoutIsCountThenLengthsThenUtf16le) {
  const Records records = {{u"ab", u"c"}, {u"中", u""}};
  // The first record is lengths 2 and 1, then "ab" and "c". The second is lengths 1 and 0, then 中
  // (U+4E2D) as the bytes 2D 4E.
  EXPECT_EQ(EncodeHistory(records),
            "\x02\0\0\0"
            "\x02\0\x01\0a\0b\0c\0"
            "\x01\0\0\0\x2D\x4E"s);
  // An empty list is only the zero count.
  EXPECT_EQ(EncodeHistory({}), "\0\0\0\0"s);
}

TEST(LookupHistoryTest, SurvivesARestart) {
  TempDir dir;
  const std::string path = dir.File(hist::kFileName);
  // The clef is a surrogate pair, so it takes two units in both the word and the page; an empty
  // page must also survive.
  const Records records = {{u"apple", u"<p>苹果</p>"}, {u"𝄞 clef", u"<b>\U0001D11E</b>"}, {u"苹果", u""}};

  LookupHistory before;
  EXPECT_EQ(before.Load(path), HistoryLoadOutcome::kNoFile);  // the first run
  for (auto r = records.rbegin(); r != records.rend(); ++r) before.Add(r->word, r->page);
  ASSERT_TRUE(before.Save());

  LookupHistory after;
  ASSERT_EQ(after.Load(path), HistoryLoadOutcome::kComplete);
  EXPECT_EQ(after.records(), records);
  // The saved and the reloaded history must step alike. The cursor starts at -1; StepOlder from
  // the newest word moves to index 1, then to 2, and StepNewer comes back to 1.
  for (LookupHistory* h : {&before, &after}) {
    EXPECT_EQ(h->StepOlder(u"apple"), records[1]);
    EXPECT_EQ(h->StepOlder(u"𝄞 clef"), records[2]);
    EXPECT_EQ(h->StepNewer(), records[1]);
    EXPECT_EQ(h->cursor(), 1);
  }
}

// A repeated word replaces its old record with the new page and moves to the front. Words are
// compared case-sensitively, so Apple and apple stay separate.
TEST(LookupHistoryTest, AddKeepsOneRecordPerWordNewestFirst) {
  const struct {
    Records added;  // in lookup order
    Records held;   // newest first
  } cases[] = {
      {{{u"a", u"1"}, {u"a", u"2"}}, {{u"a", u"2"}}},
      {{{u"a", u"1"}, {u"b", u"2"}, {u"a", u"3"}}, {{u"a", u"3"}, {u"b", u"2"}}},
      {{{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}, {u"b", u"4"}}, {{u"b", u"4"}, {u"c", u"3"}, {u"a", u"1"}}},
      {{{u"apple", u"1"}, {u"Apple", u"2"}}, {{u"Apple", u"2"}, {u"apple", u"1"}}},  // case matters
  };
  for (const auto& c : cases) {
    LookupHistory history;
    for (const HistoryRecord& r : c.added) history.Add(r.word, r.page);
    EXPECT_EQ(history.records(), c.held);
  }
}

enum class Act { kLookUp, kBack, kForward };

struct Action {
  Act act;
  std::u16string text;                  // the word looked up, or the input text for a back step
  std::optional<std::u16string> shows;  // the word of the record a step returns
};

Action LookUp(std::u16string word) { return {Act::kLookUp, std::move(word), std::nullopt}; }
Action Back(std::u16string input, std::optional<std::u16string> shows) {
  return {Act::kBack, std::move(input), std::move(shows)};
}
Action Forward(std::optional<std::u16string> shows) { return {Act::kForward, u"", std::move(shows)}; }

// A cursor of -1 means no step has been taken. StepOlder from text that is not in the history
// shows the newest record, and from the newest word it shows the next one. Asking the buttons can
// reset the cursor to -1 (as in the one-record cases), so the table records it before and after.
// For example, lookups A, B, C and then A hold A, C, B; stepping back from A shows C, then B at
// cursor 2.
TEST(LookupHistoryTest, StepsAndButtonsFollowTheCursor) {
  const auto none = std::nullopt;
  const struct {
    const char* name;
    std::vector<Action> actions;
    int32_t cursor;        // after the actions
    std::u16string input;  // the input box when the buttons are asked
    bool older, newer;     // the buttons
    int32_t cursor_after_buttons;
  } cases[] = {
      {"empty", {Back(u"", none), Forward(none)}, -1, u"", false, false, -1},
      {"one record shown", {LookUp(u"A")}, -1, u"A", false, false, -1},
      {"one record, other word typed", {LookUp(u"A")}, -1, u"B", true, false, -1},
      {"one record, back from other word", {LookUp(u"A"), Back(u"B", u"A")}, 0, u"A", false, false, -1},
      {"one record, back from its word", {LookUp(u"A"), Back(u"A", none)}, 0, u"A", false, false, -1},
      {"two records before any step", {LookUp(u"A"), LookUp(u"B")}, -1, u"B", true, false, -1},
      {"forward before any back", {LookUp(u"A"), LookUp(u"B"), Forward(none)}, -1, u"B", true, false, -1},
      {"back twice, forward once",
       {LookUp(u"A"), LookUp(u"B"), LookUp(u"C"), Back(u"C", u"B"), Back(u"B", u"A"), Forward(u"B")},
       1,
       u"B",
       true,
       true,
       1},
      {"back stops at the oldest",
       {LookUp(u"A"), LookUp(u"B"), LookUp(u"C"), Back(u"C", u"B"), Back(u"B", u"A"), Back(u"A", none)},
       2,
       u"A",
       false,
       true,
       2},
      {"forward stops at the newest",
       {LookUp(u"A"), LookUp(u"B"), Back(u"B", u"A"), Forward(u"B"), Forward(none)},
       0,
       u"B",
       true,
       false,
       0},
      {"back from a page outside the history shows the newest",
       {LookUp(u"A"), LookUp(u"B"), Back(u"x", u"B")},
       0,
       u"B",
       true,
       false,
       0},
      {"a lookup ends the stepping",
       {LookUp(u"A"), LookUp(u"B"), LookUp(u"C"), Back(u"C", u"B"), LookUp(u"D")},
       -1,
       u"D",
       true,
       false,
       -1},
      {"a repeated lookup moves its word to the front",
       {LookUp(u"A"), LookUp(u"B"), LookUp(u"C"), LookUp(u"A"), Back(u"A", u"C"), Back(u"C", u"B")},
       2,
       u"B",
       false,
       true,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LookupHistory history;
    for (const Action& a : c.actions) {
      std::optional<HistoryRecord> shown;
      switch (a.act) {
        case Act::kLookUp:
          // The page is built from the word, so the check below can derive the expected page from
          // the expected word alone.
          history.Add(a.text, u"<p>" + a.text + u"</p>");
          // A lookup returns nothing to compare, so the comparison is skipped.
          continue;
        case Act::kBack:
          shown = history.StepOlder(a.text);
          break;
        case Act::kForward:
          shown = history.StepNewer();
          break;
      }
      // On a mismatch this returns from the whole test, so *a.shows is read only when both sides
      // hold a value.
      ASSERT_EQ(shown.has_value(), a.shows.has_value());
      if (shown) {
        EXPECT_EQ(shown->word, *a.shows);
        EXPECT_EQ(shown->page, u"<p>" + *a.shows + u"</p>");
      }
    }
    EXPECT_EQ(history.cursor(), c.cursor);
    // Asked after the cursor check, because these calls may move the cursor.
    EXPECT_EQ(history.CanStepOlder(c.input), c.older);
    EXPECT_EQ(history.CanStepNewer(), c.newer);
    EXPECT_EQ(history.cursor(), c.cursor_after_buttons);
  }
}

// Save writes at most ten records, the newest ones, but it does not trim the history in memory.
TEST(LookupHistoryTest, SavesTheTenNewestAndKeepsTheRestInMemory) {
  TempDir dir;
  LookupHistory history;
  history.Load(dir.File(hist::kFileName));
  // char16_t(u'a' + i) runs from b at i=1 to m at i=12, so the words are wb through wm.
  for (int i = 1; i <= 12; ++i) history.Add(u"w" + std::u16string(1, char16_t(u'a' + i)), u"p");
  ASSERT_TRUE(history.Save());

  LookupHistory reloaded;
  ASSERT_EQ(reloaded.Load(dir.File(hist::kFileName)), HistoryLoadOutcome::kComplete);
  ASSERT_EQ(reloaded.records().size(), 10u);
  EXPECT_EQ(reloaded.records().front().word, u"wm");  // the 12th lookup
  EXPECT_EQ(reloaded.records().back().word, u"wd");   // the 3rd lookup

  ASSERT_EQ(history.records().size(), 12u);
  std::optional<HistoryRecord> oldest;
  for (int i = 0; i < 12; ++i) oldest = history.StepOlder(u"wm");
  // Only this run can still reach wb; the file no longer holds it.
  EXPECT_EQ(oldest->word, u"wb");  // the 1st lookup is still reachable in this run
}

// For every cut length, Load keeps exactly the records that end at or before the cut. It reports
// kCutShort unless nothing was cut.
TEST(LookupHistoryTest, ACutFileKeepsTheWholeRecordsBeforeTheCut) {
  TempDir dir;
  const std::string path = dir.File(hist::kFileName);
  const std::string full = EncodeHistory(kThree);
  std::vector<size_t> record_ends;  // record_ends[k]: file size holding exactly k records
  for (size_t k = 0; k <= kThree.size(); ++k)
    record_ends.push_back(EncodeHistory({kThree.begin(), kThree.begin() + k}).size());

  for (size_t cut = 0; cut <= full.size(); ++cut) {
    SCOPED_TRACE(cut);
    WriteFileBytes(path, full.substr(0, cut));
    size_t whole = 0;
    while (whole < kThree.size() && record_ends[whole + 1] <= cut) ++whole;

    LookupHistory history;
    // Even a zero-byte file, which lacks the count, reads as kCutShort rather than kNoFile.
    EXPECT_EQ(history.Load(path), cut == full.size() ? HistoryLoadOutcome::kComplete : HistoryLoadOutcome::kCutShort);
    EXPECT_EQ(history.records(), Records(kThree.begin(), kThree.begin() + whole));
  }
}

TEST(HistoryFileTest, DamageEndsReadingAtTheDamagedRecord) {
  const std::string valid = EncodeHistory(kThree);
  // Here this is 26: the 4-byte count, plus 4 length bytes, plus 1 + 8 units of text.
  const size_t second = EncodeHistory({kThree[0]}).size();  // offset of the second record
  const struct {
    const char* name;
    // Captureless lambdas convert to this plain function pointer.
    void (*damage)(std::string*, size_t second);
    HistoryLoadOutcome outcome;
    size_t kept;
  } cases[] = {
      {"count 0", [](std::string* b, size_t) { PutI32At(b, 0, 0); }, HistoryLoadOutcome::kComplete, 0},
      {"count below 0", [](std::string* b, size_t) { PutI32At(b, 0, -1); }, HistoryLoadOutcome::kBadCount, 0},
      {"count 11", [](std::string* b, size_t) { PutI32At(b, 0, 11); }, HistoryLoadOutcome::kBadCount, 0},
      {"huge count", [](std::string* b, size_t) { PutI32At(b, 0, 0x7FFFFFFF); }, HistoryLoadOutcome::kBadCount, 0},
      {"count above the records present", [](std::string* b, size_t) { PutI32At(b, 0, 4); },
       HistoryLoadOutcome::kCutShort, 3},
      {"count below the records present", [](std::string* b, size_t) { PutI32At(b, 0, 2); },
       HistoryLoadOutcome::kComplete, 2},
      {"first word of 129 units", [](std::string* b, size_t) { PutU16At(b, 4, 129); }, HistoryLoadOutcome::kWordTooLong,
       0},
      {"second word of 129 units", [](std::string* b, size_t s) { PutU16At(b, s, 129); },
       HistoryLoadOutcome::kWordTooLong, 1},
      {"page longer than the file", [](std::string* b, size_t) { PutU16At(b, 6, 0xFFFF); },
       HistoryLoadOutcome::kCutShort, 0},
      {"second word longer than the file", [](std::string* b, size_t s) { PutU16At(b, s, 128); },
       HistoryLoadOutcome::kCutShort, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = valid;
    c.damage(&bytes, second);
    Records records;
    EXPECT_EQ(Decode(bytes, &records), c.outcome);
    // Records decoded before the damaged one are kept whole.
    EXPECT_EQ(records, Records(kThree.begin(), kThree.begin() + c.kept));
  }
}

// Each text comes back ending before its first zero unit. The next record is still read whole, so
// its position comes from the lengths and not from the zeros.
TEST(HistoryFileTest, TextsEndAtTheirFirstZeroUnit) {
  std::string bytes = EncodeHistory({{u"ab\0c"s, u"x\0y"s}, {u"d", u"e"}});
  Records records;
  EXPECT_EQ(Decode(bytes, &records), HistoryLoadOutcome::kComplete);
  EXPECT_EQ(records, (Records{{u"ab", u"x"}, {u"d", u"e"}}));
}

// Records at exactly kMaxWordUnits or kMaxPageUnits are saved, while one unit more leaves the
// record out. The count still matches, so reloading is kComplete.
TEST(LookupHistoryTest, SaveLeavesOutRecordsThatCannotBeReadBackWhole) {
  TempDir dir;
  const std::string path = dir.File(hist::kFileName);
  const HistoryRecord longest_page{u"max", std::u16string(hist::kMaxPageUnits, u'p')};
  const HistoryRecord longest_word{std::u16string(hist::kMaxWordUnits, u'w'), u"w"};
  LookupHistory history;
  history.Load(path);
  history.Add(u"a", u"kept");
  history.Add(longest_page.word, longest_page.page);
  history.Add(u"big", std::u16string(hist::kMaxPageUnits + 1, u'p'));
  history.Add(longest_word.word, longest_word.page);
  history.Add(std::u16string(hist::kMaxWordUnits + 1, u'w'), u"long word");
  ASSERT_TRUE(history.Save());

  LookupHistory reloaded;
  ASSERT_EQ(reloaded.Load(path), HistoryLoadOutcome::kComplete);
  EXPECT_EQ(reloaded.records(), (Records{longest_word, longest_page, {u"a", u"kept"}}));
}

TEST(LookupHistoryTest, HistoryThatIsNoRegularFileReadsAsMissingWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it blocking would wait for a writer forever
  // dir.File("") names the folder itself, and /dev/zero is a device; neither is a regular file.
  for (const std::string& path : {fifo, dir.File(""), std::string("/dev/zero")}) {
    LookupHistory history;
    EXPECT_EQ(history.Load(path), HistoryLoadOutcome::kNoFile) << path;
  }
}

// Load clears the existing records and cursor even when the file is missing, and calls
// on_update_buttons once. Save then writes just a zero count, and Add calls the callback again.
TEST(LookupHistoryTest, MissingFileGivesAnEmptyHistoryThatSaveCreates) {
  TempDir dir;
  const std::string path = dir.File(hist::kFileName);
  LookupHistory history = HistoryOf(kThree);
  history.StepOlder(u"a");
  int updates = 0;
  history.on_update_buttons = [&] { ++updates; };

  EXPECT_EQ(history.Load(path), HistoryLoadOutcome::kNoFile);
  EXPECT_TRUE(history.records().empty());
  EXPECT_EQ(history.cursor(), -1);
  EXPECT_EQ(updates, 1);
  ASSERT_TRUE(history.Save());
  EXPECT_EQ(ReadFileBytes(path), "\0\0\0\0"s);

  history.Add(u"a", u"b");
  EXPECT_EQ(updates, 2);
}

TEST(LookupHistoryTest, SaveFailsWithoutAWritableFile) {
  TempDir dir;
  LookupHistory never_loaded = HistoryOf(kThree);
  // Never loaded means no path, so Save reports failure.
  EXPECT_FALSE(never_loaded.Save());

  LookupHistory no_folder;
  no_folder.Load(dir.File("missing/") + hist::kFileName);
  no_folder.Add(u"a", u"b");
  // Save does not create the missing folder.
  EXPECT_FALSE(no_folder.Save());
}

}  // namespace
}  // namespace glossa
