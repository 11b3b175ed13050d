// The lookup history: its steps and button rules, and reading and writing "hist.txt".
#include "dict/lookup_history.h"

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/read_only_file.h"

namespace glossa {
namespace {

uint16_t DecodeU16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t DecodeI32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<int32_t>(uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24));
}

// The caller has checked that 2 x `units` bytes are present. A zero unit ends the text, so a text
// stored with its terminator inside the counted length reads back without it.
std::u16string DecodeText(const char* p, size_t units) {
  std::u16string text;
  text.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    const char16_t c = DecodeU16(p + 2 * i);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

void PutU16(uint16_t value, std::string* out) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}

void PutText(std::u16string_view text, std::string* out) {
  for (char16_t c : text) PutU16(c, out);
}

}  // namespace

std::string HistoryFilePath() { return ProgramFolder() + hist::kFileName; }

HistoryLoadOutcome DecodeHistory(const char* p, const char* limit, std::vector<HistoryRecord>* records) {
  auto remaining = [&] { return static_cast<size_t>(limit - p); };
  if (remaining() < hist::kCountBytes) return HistoryLoadOutcome::kCutShort;
  const int32_t count = DecodeI32(p);
  p += hist::kCountBytes;
  if (count < 0 || count > hist::kMaxSavedRecords) return HistoryLoadOutcome::kBadCount;

  for (int32_t i = 0; i < count; ++i) {
    if (remaining() < hist::kRecordHeaderBytes) return HistoryLoadOutcome::kCutShort;
    const size_t word_units = DecodeU16(p);
    const size_t page_units = DecodeU16(p + 2);
    if (word_units > hist::kMaxWordUnits) return HistoryLoadOutcome::kWordTooLong;
    // A record is taken whole or not at all, so the lengths are checked against the bytes present
    // before anything is allocated for them.
    if (remaining() - hist::kRecordHeaderBytes < 2 * (word_units + page_units)) return HistoryLoadOutcome::kCutShort;
    p += hist::kRecordHeaderBytes;
    HistoryRecord record;
    record.word = DecodeText(p, word_units);
    p += 2 * word_units;
    record.page = DecodeText(p, page_units);
    p += 2 * page_units;
    records->push_back(std::move(record));
  }
  return HistoryLoadOutcome::kComplete;
}

std::string EncodeHistory(const std::vector<HistoryRecord>& records) {
  std::string out(hist::kCountBytes, '\0');
  const size_t considered = std::min(records.size(), size_t{hist::kMaxSavedRecords});
  uint32_t count = 0;
  for (size_t i = 0; i < considered; ++i) {
    const HistoryRecord& record = records[i];
    // A 16-bit length would keep only part of a longer page, and the reader stops at a word above
    // the limit and would lose every older record with it; such a record is left out instead.
    if (record.word.size() > hist::kMaxWordUnits || record.page.size() > hist::kMaxPageUnits) continue;
    PutU16(static_cast<uint16_t>(record.word.size()), &out);
    PutU16(static_cast<uint16_t>(record.page.size()), &out);
    PutText(record.word, &out);
    PutText(record.page, &out);
    ++count;
  }
  for (size_t b = 0; b < hist::kCountBytes; ++b) out[b] = static_cast<char>((count >> (8 * b)) & 0xFF);
  return out;
}

HistoryLoadOutcome LookupHistory::Load(const std::string& path) {
  path_ = path;
  records_.clear();
  cursor_ = -1;
  HistoryLoadOutcome outcome = HistoryLoadOutcome::kNoFile;
  ReadOnlyFile file;
  if (file.Open(path)) {
    // Nothing past kMaxFileBytes can belong to a readable history, so a huge file costs no more.
    std::string buffer(static_cast<size_t>(std::min<uint64_t>(file.size(), hist::kMaxFileBytes)), '\0');
    buffer.resize(file.ReadAt(0, buffer.size(), buffer.data()));
    file.Close();
    outcome = DecodeHistory(buffer.data(), buffer.data() + buffer.size(), &records_);
  }
  UpdateButtons();
  return outcome;
}

bool LookupHistory::Save() const {
  if (path_.empty()) return false;
  const std::string bytes = EncodeHistory(records_);
  return ReplaceFileAtomically(path_, bytes.data(), bytes.size());
}

void LookupHistory::Add(std::u16string word, std::u16string page) {
  records_.insert(records_.begin(), HistoryRecord{std::move(word), std::move(page)});
  // Each Add keeps the words unique, so at most one older record can match.
  const auto older = std::find_if(records_.begin() + 1, records_.end(),
                                  [&](const HistoryRecord& r) { return r.word == records_.front().word; });
  if (older != records_.end()) records_.erase(older);
  cursor_ = -1;
  UpdateButtons();
}

std::optional<HistoryRecord> LookupHistory::StepOlder(std::u16string_view input_text) {
  if (cursor_ == -1 && !records_.empty() && records_.front().word == input_text) cursor_ = 0;
  if (!records_.empty() && int64_t{cursor_} < static_cast<int64_t>(records_.size()) - 1) {
    ++cursor_;
    return records_[static_cast<size_t>(cursor_)];
  }
  return std::nullopt;
}

std::optional<HistoryRecord> LookupHistory::StepNewer() {
  if (!records_.empty() && cursor_ > 0) {
    --cursor_;
    return records_[static_cast<size_t>(cursor_)];
  }
  return std::nullopt;
}

bool LookupHistory::CanStepOlder(std::u16string_view input_text) {
  if (records_.size() == 1) {
    if (records_.front().word != input_text) return true;
    cursor_ = -1;
    return false;
  }
  return int64_t{cursor_} < static_cast<int64_t>(records_.size()) - 1;
}

bool LookupHistory::CanStepNewer() const { return !records_.empty() && cursor_ >= 1; }

void LookupHistory::UpdateButtons() const {
  if (on_update_buttons) on_update_buttons();
}

}  // namespace glossa
