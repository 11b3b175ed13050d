// Writer of the dictionary file: sorts each part by key order, packs blocks, lays out regions.
#include "dict/lxd_writer.h"

#include <algorithm>
#include <numeric>

#include "dict/lxd_format.h"
#include "platform/atomic_file.h"
#include "platform/text.h"

namespace glossa {
namespace {

// A part laid out in memory, with offsets relative to its own regions.
struct PartImage {
  std::string top_index;
  std::string blocks;
  std::string definitions;
  size_t records = 0;
};

// A text counts as valid UTF-8 only when a round trip through UTF-16 gives back exactly the same
// bytes.
bool IsValidUtf8(const std::string& s) { return Utf16ToUtf8(Utf8ToUtf16(s)) == s; }

// Fills every field except other_index and always returns false, so a caller can write `return
// Refuse(...)`.
bool Refuse(LxdWriteError* error, DictKind kind, size_t index, std::string message) {
  error->kind = kind;
  error->index = index;
  error->message = std::move(message);
  return false;
}

bool CheckRecord(const DictRecord& r, DictKind kind, size_t index, LxdWriteError* error) {
  if (r.headword.empty()) return Refuse(error, kind, index, "empty headword");
  // The search starts at position 1, so a headword may begin with "," or ";". Only a later one is
  // refused.
  if (r.headword.find_first_of(",;", 1) != std::string::npos) {
    return Refuse(error, kind, index,
                  "headword \"" + r.headword + "\" contains \",\" or \";\" after its first character");
  }
  if (r.headword.find('\0') != std::string::npos || r.definition.find('\0') != std::string::npos) {
    return Refuse(error, kind, index, "NUL byte in headword or definition");
  }
  if (!IsValidUtf8(r.headword)) return Refuse(error, kind, index, "headword is not valid UTF-8");
  if (!IsValidUtf8(r.definition)) return Refuse(error, kind, index, "definition is not valid UTF-8");
  // Two hex length digits hold at most 255 bytes.
  if (r.definition.size() > lxd::kMaxDefinitionBytes) {
    return Refuse(error, kind, index,
                  "definition of \"" + r.headword + "\" is " + std::to_string(r.definition.size()) +
                      " bytes; at most " + std::to_string(lxd::kMaxDefinitionBytes) + " fit");
  }
  return true;
}

bool BuildPart(const std::vector<DictRecord>& records, DictKind kind, size_t block_bytes, PartImage* image,
               LxdWriteError* error) {
  // Every record is checked before any sorting, so the first bad record in input order is the one
  // reported.
  std::vector<std::u16string> keys(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (!CheckRecord(records[i], kind, i, error)) return false;
    keys[i] = ToLowerSimple(Utf8ToUtf16(records[i].headword));
  }
  std::vector<size_t> order(records.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts indexes rather than records, so error indexes stay positions in the caller's vector.
  // Equal keys end up next to each other.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  for (size_t k = 1; k < order.size(); ++k) {
    // For example, "Apple" at index 0 and "apple" at index 3 give the same key. The error then
    // names index 3, with other_index 0.
    if (keys[order[k]] == keys[order[k - 1]]) {
      const size_t first = std::min(order[k], order[k - 1]);
      const size_t second = std::max(order[k], order[k - 1]);
      error->other_index = first;
      return Refuse(error, kind, second,
                    "duplicate key: \"" + records[second].headword + "\" and \"" + records[first].headword +
                        "\" are the same headword ignoring case");
    }
  }

  std::string block;
  std::string first_headword;
  // Adds one top index line for the block: its first headword, ",", its offset within the blocks
  // region, its size and "\n". An empty block adds nothing, so a part with no records leaves all
  // three regions empty.
  auto close_block = [&] {
    if (block.empty()) return;
    image->top_index += first_headword;
    image->top_index += lxd::kTopSeparator;
    lxd::AppendHex(static_cast<uint32_t>(image->blocks.size()), lxd::kOffsetDigits, &image->top_index);
    lxd::AppendHex(static_cast<uint32_t>(block.size()), lxd::kOffsetDigits, &image->top_index);
    image->top_index += '\n';
    image->blocks += block;
    block.clear();
  };
  for (size_t i : order) {
    const DictRecord& r = records[i];
    const size_t record_bytes = r.headword.size() + lxd::kBlockRecordOverhead;
    // With block_bytes 1024, a 1000-byte block and a 20-byte headword (a 30-byte record), 1030 >
    // 1024 closes the block first. A record bigger than block_bytes still goes into a block of its
    // own.
    if (!block.empty() && block.size() + record_bytes > block_bytes) close_block();
    if (block.empty()) first_headword = r.headword;
    // Checked before the offsets are appended, so every definition offset written here and every
    // block offset close_block writes fits six hex digits.
    if (image->definitions.size() > lxd::kMaxSixDigitValue || image->blocks.size() > lxd::kMaxSixDigitValue) {
      return Refuse(error, kind, i, "part too large for the file format's 6-digit offsets");
    }
    // Gives, for example, "00001A28 cat;": definition offset 0x1A, length 40 (0x28), a space, the
    // headword and ";".
    lxd::AppendHex(static_cast<uint32_t>(image->definitions.size()), lxd::kOffsetDigits, &block);
    lxd::AppendHex(static_cast<uint32_t>(r.definition.size()), lxd::kDefinitionLengthDigits, &block);
    block += ' ';
    block += r.headword;
    block += lxd::kBlockTerminator;
    image->definitions += r.definition;
    ++image->records;
  }
  // Closes the last block. The check after it covers the top index and the blocks region including
  // that last block.
  close_block();
  if (image->top_index.size() > lxd::kMaxSixDigitValue || image->blocks.size() > lxd::kMaxSixDigitValue) {
    return Refuse(error, kind, 0, "part too large for the file format's 6-digit offsets");
  }
  return true;
}

// Overwrites the spaces at the field's offset with the same number of digits, so the header stays
// kHeaderBytes long.
void PutField(std::string* header, lxd::HeaderField field, uint32_t value) {
  std::string digits;
  lxd::AppendHex(value, lxd::kHeaderLayout[field].digits, &digits);
  header->replace(lxd::kHeaderLayout[field].offset, digits.size(), digits);
}

}  // namespace

bool WriteLxdFile(const std::string& path, const std::vector<DictRecord>& english,
                  const std::vector<DictRecord>& chinese, const LxdWriterOptions& options, LxdWriteError* error) {
  PartImage en, zh;
  // The English part is built first, so an English refusal is reported even when the Chinese
  // records are also bad.
  if (!BuildPart(english, kDictEnglish, options.block_bytes, &en, error)) return false;
  if (!BuildPart(chinese, kDictChinese, options.block_bytes, &zh, error)) return false;

  // Regions in the order the reader touches them: indexes, blocks, then definitions.
  const size_t en_top = lxd::kHeaderBytes;
  // Each region starts where the one before it ends. An English top index of 28 bytes puts zh_top
  // at 150 + 28 = 178.
  const size_t zh_top = en_top + en.top_index.size();
  const size_t en_blocks = zh_top + zh.top_index.size();
  const size_t zh_blocks = en_blocks + en.blocks.size();
  const size_t en_defs = zh_blocks + zh.blocks.size();
  const size_t zh_defs = en_defs + en.definitions.size();
  // zh_defs is the largest base written to the header, so this one check covers every offset
  // field.
  if (zh_defs > lxd::kMaxSixDigitValue) {
    return Refuse(error, kDictNone, 0, "dictionary too large for the file format's 6-digit offsets");
  }

  // Fields the reader never consults carry the record counts and a format mark for people.
  std::string header(lxd::kHeaderBytes, ' ');
  PutField(&header, lxd::kEnglishTopOffset, en_top);
  PutField(&header, lxd::kEnglishTopSize, en.top_index.size());
  PutField(&header, lxd::kChineseTopOffset, zh_top);
  PutField(&header, lxd::kChineseTopSize, zh.top_index.size());
  PutField(&header, lxd::kEnglishBlockBase, en_blocks);
  PutField(&header, lxd::kEnglishDefinitionBase, en_defs);
  PutField(&header, lxd::kChineseBlockBase, zh_blocks);
  PutField(&header, lxd::kChineseDefinitionBase, zh_defs);
  // The record counts are clamped so that they always fit six digits.
  PutField(&header, lxd::kReserved48, std::min<size_t>(en.records, lxd::kMaxSixDigitValue));
  PutField(&header, lxd::kReserved54, 1);
  PutField(&header, lxd::kReserved55, 0);
  PutField(&header, lxd::kReserved92, std::min<size_t>(zh.records, lxd::kMaxSixDigitValue));
  // The mark covers bytes 56 up to 92, where no header field lies. The static_assert keeps it
  // short of the field at 92.
  header.replace(lxd::kFormatMarkOffset, lxd::kFormatMark.size(), lxd::kFormatMark);

  std::string file;
  // Reserves room for the header and all seven regions, which the loop then appends in layout
  // order.
  file.reserve(zh_defs + zh.definitions.size());
  for (const std::string* region :
       {&header, &en.top_index, &zh.top_index, &en.blocks, &zh.blocks, &en.definitions, &zh.definitions}) {
    file += *region;
  }
  // The whole image is built in memory first, so every refusal above returns before `path` is
  // touched.
  if (!ReplaceFileAtomically(path, file.data(), file.size()))
    return Refuse(error, kDictNone, 0, "cannot write " + path);
  return true;
}

}  // namespace glossa
