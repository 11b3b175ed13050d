// The dictionary view's history of online result pages: back and forward steps, and the file
// "hist.txt" that keeps the newest pages across a restart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossa {

// Byte layout of "hist.txt", shared by the reader, the writer and the tests. Little-endian, no
// padding. Despite the name the file is binary:
//
//   count        int32    records that follow, 0..kMaxSavedRecords
//   per record, newest first:
//     word units uint16   UTF-16 units of the word, at most kMaxWordUnits
//     page units uint16   UTF-16 units of the page
//     word                2 x word units bytes, UTF-16LE, no terminator
//     page                2 x page units bytes, UTF-16LE, no terminator
namespace hist {

inline constexpr char kFileName[] = "hist.txt";
inline constexpr int32_t kMaxSavedRecords = 10;
inline constexpr size_t kCountBytes = 4;
inline constexpr size_t kRecordHeaderBytes = 4;
// A longer word ends loading at its record.
inline constexpr size_t kMaxWordUnits = 128;
// The lengths are 16-bit; a longer text cannot be stored whole.
inline constexpr size_t kMaxPageUnits = 0xFFFF;
// The largest file the reader can use; bytes past it are never read.
inline constexpr size_t kMaxFileBytes =
    kCountBytes + kMaxSavedRecords * (kRecordHeaderBytes + 2 * kMaxWordUnits + 2 * kMaxPageUnits);

}  // namespace hist

// One shown page: the looked-up word and the complete HTML of the result page.
struct HistoryRecord {
  std::u16string word;
  std::u16string page;

  bool operator==(const HistoryRecord&) const = default;
};

// How reading a history file ended. Every outcome keeps the records read before it.
enum class HistoryLoadOutcome {
  kComplete,     // all `count` records read (an empty history stores count 0)
  kNoFile,       // the file is missing, unreadable or not a regular file
  kBadCount,     // count outside 0..kMaxSavedRecords: nothing loaded
  kWordTooLong,  // a record's word is longer than kMaxWordUnits: loading ended there
  kCutShort,     // the bytes ended inside the count or a record: that record is dropped
};

// The path of the history file: ProgramFolder() + "hist.txt".
std::string HistoryFilePath();

// Appends the records of the file image [p, limit) to `*records`. Never reads outside
// [p, limit) and allocates no more than the bytes present. A word or page is cut at its first
// zero unit.
HistoryLoadOutcome DecodeHistory(const char* p, const char* limit, std::vector<HistoryRecord>* records);

// The file image of `records` (index 0 the newest): the first kMaxSavedRecords of them, less any
// record that could not be read back whole (word above kMaxWordUnits or page above
// kMaxPageUnits units), which is left out while the others keep their order. No records give
// four zero bytes.
std::string EncodeHistory(const std::vector<HistoryRecord>& records);

// The pages shown for online lookups, newest first, with a cursor for stepping back and forward
// through them without asking the server again. Unbounded in memory; only the newest
// kMaxSavedRecords are saved. User-interface thread only.
//
// The view owns the input box, so every rule that depends on the input box's text takes it as an
// argument.
class LookupHistory {
 public:
  // Called when the two toolbar buttons may need a new state (after Load and Add); the view
  // answers with CanStepOlder(its input text) and CanStepNewer().
  std::function<void()> on_update_buttons;

  // Replaces the history with the records of the file at `path` and remembers `path` for Save.
  // A missing or damaged file leaves the records read before the damage (see
  // HistoryLoadOutcome); there are no messages. The cursor ends at -1.
  HistoryLoadOutcome Load(const std::string& path);

  // Writes EncodeHistory(records()) to the path given to Load, replacing the file as a whole so a
  // crash leaves either the old file or the new one. Returns false, changing nothing on disk, when
  // Load was never called or the file cannot be written; the history of this run is then lost.
  bool Save() const;

  // Records a newly shown online page: it becomes record 0, the older record of the same word
  // (exact, case-sensitive) is removed, and the cursor goes back to -1.
  void Add(std::u16string word, std::u16string page);

  // The back button. When the cursor is -1 and `input_text` is record 0's word, the page on
  // screen is record 0, so the step starts from there. Returns the next older record, which the
  // cursor then points at, or nothing when there is none.
  std::optional<HistoryRecord> StepOlder(std::u16string_view input_text);

  // The forward button. Returns the next newer record, which the cursor then points at, or
  // nothing when the cursor is at record 0 or -1.
  std::optional<HistoryRecord> StepNewer();

  // Whether the back button is enabled. With exactly one record it is enabled when that record's
  // word is not the input text; when it is, the cursor is reset to -1 (the page on screen is that
  // record, not a step). Otherwise enabled when an older record lies past the cursor.
  bool CanStepOlder(std::u16string_view input_text);

  // Whether the forward button is enabled: the cursor is at record 1 or older.
  bool CanStepNewer() const;

  // The index of the record being shown, or -1 when the page on screen is not a history step.
  int32_t cursor() const { return cursor_; }
  const std::vector<HistoryRecord>& records() const { return records_; }

 private:
  void UpdateButtons() const;

  int32_t cursor_ = -1;
  std::vector<HistoryRecord> records_;
  std::string path_;
};

}  // namespace glossa
