// Reading the dictionary file: header, top indexes, blocks and definitions.
#include "dict/local_dictionary.h"

#include <algorithm>
#include <cstring>

#include "dict/phonetic_code.h"
#include "platform/text.h"

namespace glossa {
namespace {

// Finds `end` in [p + 1, limit): the first byte of a headword is never its end, so a headword
// may itself begin with the end character.
const char* FindHeadwordEnd(const char* p, const char* limit, char end) {
  // Fewer than two bytes cannot hold one headword byte and its end, and the search covers limit -
  // p - 1 bytes so it never reads past limit.
  if (limit - p < 2) return nullptr;
  return static_cast<const char*>(std::memchr(p + 1, end, static_cast<size_t>(limit - p - 1)));
}

}  // namespace

// The three file-level errors reuse the texts of WholeFileErrorText; the last return covers a
// value outside the enumerators.
const char* DictOpenErrorText(DictOpenError error) {
  switch (error) {
    case DictOpenError::kNone:
      return "";
    case DictOpenError::kMissing:
      return WholeFileErrorText(WholeFileError::kMissing);
    case DictOpenError::kNotRegular:
      return WholeFileErrorText(WholeFileError::kNotRegular);
    case DictOpenError::kUnreadable:
      return WholeFileErrorText(WholeFileError::kUnreadable);
    case DictOpenError::kNotDictionary:
      return "not a dictionary file (no index found)";
  }
  return "cannot be read";
}

DictOpenError LocalDictionary::Open(const std::string& path) {
  // Closing first means a failed Open leaves an empty dictionary rather than the previous file's
  // indexes.
  Close();
  WholeFileError why = WholeFileError::kNone;
  if (!file_.Open(path, &why)) {
    // Any open failure other than a missing or non-regular file is reported as unreadable.
    return why == WholeFileError::kMissing      ? DictOpenError::kMissing
           : why == WholeFileError::kNotRegular ? DictOpenError::kNotRegular
                                                : DictOpenError::kUnreadable;
  }

  char raw[lxd::kHeaderBytes];
  const size_t got = file_.ReadAt(0, sizeof raw, raw);
  for (int f = 0; f < lxd::kHeaderFieldCount; ++f) {
    const lxd::FieldLayout& layout = lxd::kHeaderLayout[f];
    // raw + got, not the array's end, is given as the parse limit, since a file shorter than the
    // header fills only `got` bytes of raw.
    header_.fields[f] = lxd::ParseHex(raw + layout.offset, raw + got, layout.digits);
  }
  LoadTopIndex(kDictEnglish, header_.fields[lxd::kEnglishTopOffset], header_.fields[lxd::kEnglishTopSize]);
  LoadTopIndex(kDictChinese, header_.fields[lxd::kChineseTopOffset], header_.fields[lxd::kChineseTopSize]);
  // A file with only one part's index still opens; kNotDictionary needs both top indexes empty.
  return parts_[0].top_index.empty() && parts_[1].top_index.empty() ? DictOpenError::kNotDictionary
                                                                    : DictOpenError::kNone;
}

void LocalDictionary::Close() {
  file_.Close();
  header_ = DictHeader{};
  for (Part& part : parts_) {
    part.top_index.clear();
    part.current_block.clear();
  }
  suggestion_records_.clear();
}

std::string LocalDictionary::ReadRegion(uint32_t base, uint32_t offset, uint32_t length) const {
  std::string buffer;
  // Any field marked bad gives an empty region. The sum is taken in 64 bits so base + offset
  // cannot wrap; e.g. with a 1000-byte file, base 900, offset 50 and length 100 give start 950 and
  // a 50-byte buffer, shrunk again if the read returns less.
  if (base == lxd::kBadField || offset == lxd::kBadField || length == lxd::kBadField) return buffer;
  const uint64_t start = uint64_t{base} + offset;
  if (start >= file_.size()) return buffer;
  buffer.resize(static_cast<size_t>(std::min<uint64_t>(length, file_.size() - start)));
  buffer.resize(file_.ReadAt(start, buffer.size(), buffer.data()));
  return buffer;
}

void LocalDictionary::LoadTopIndex(DictKind kind, uint32_t offset, uint32_t size) {
  std::vector<IndexEntry>& top = parts_[PartIndex(kind)].top_index;
  top.clear();
  const std::string buffer = ReadRegion(0, offset, size);
  const char* cursor = buffer.data();
  const char* const limit = buffer.data() + buffer.size();
  size_t consumed = 0;
  // Records are counted against the declared size, while limit guards the bytes actually read,
  // which may be fewer when the region was clipped at the end of the file.
  while (consumed < size) {
    const char* comma = FindHeadwordEnd(cursor, limit, lxd::kTopSeparator);
    // The terminator after the two numbers is never examined, so a last record without it is whole.
    if (comma == nullptr || limit - (comma + 1) < static_cast<std::ptrdiff_t>(2 * lxd::kOffsetDigits)) break;
    IndexEntry entry;
    entry.headword = Utf8ToUtf16(std::string_view(cursor, static_cast<size_t>(comma - cursor)));
    entry.offset = lxd::ParseHex(comma + 1, limit, lxd::kOffsetDigits);
    entry.length = lxd::ParseHex(comma + 1 + lxd::kOffsetDigits, limit, lxd::kOffsetDigits);
    top.push_back(std::move(entry));
    // The step is the headword's length plus kTopRecordOverhead; when that reaches limit no
    // further record can start, so the loop ends before cursor moves past the buffer.
    const size_t record = static_cast<size_t>(comma - cursor) + lxd::kTopRecordOverhead;
    consumed += record;
    if (static_cast<size_t>(limit - cursor) <= record) break;
    cursor += record;
  }
}

void LocalDictionary::LoadBlock(DictKind kind, uint32_t offset, uint32_t length) {
  if (!IsPart(kind)) return;
  const uint32_t base = header_.fields[kind == kDictEnglish ? lxd::kEnglishBlockBase : lxd::kChineseBlockBase];
  const std::string buffer = ReadRegion(base, offset, length);
  std::vector<IndexEntry>& block = parts_[PartIndex(kind)].current_block;
  block.clear();
  const char* cursor = buffer.data();
  const char* const limit = buffer.data() + buffer.size();
  constexpr size_t kNumbers = lxd::kOffsetDigits + lxd::kDefinitionLengthDigits;
  // A record is the offset digits, the length digits, one separator byte, then the headword up to
  // its terminator; the loop needs more than the numbers and separator so at least one headword
  // byte remains.
  while (limit - cursor > static_cast<std::ptrdiff_t>(kNumbers + 1)) {
    const char* headword = cursor + kNumbers + 1;  // one separator byte, never examined
    const char* end = FindHeadwordEnd(headword, limit, lxd::kBlockTerminator);
    if (end == nullptr) break;
    IndexEntry entry;
    entry.offset = lxd::ParseHex(cursor, limit, lxd::kOffsetDigits);
    entry.length = lxd::ParseHex(cursor + lxd::kOffsetDigits, limit, lxd::kDefinitionLengthDigits);
    AppendUtf8ToUtf16(std::string_view(headword, static_cast<size_t>(end - headword)), &entry.headword);
    block.push_back(std::move(entry));
    cursor = end + 1;
  }
}

bool LocalDictionary::ReadDefinition(DictKind kind, uint32_t offset, uint32_t length, std::u16string* definition) {
  // Cleared first so every failure returns an empty definition.
  definition->clear();
  if (!IsPart(kind)) return false;
  const uint32_t base =
      header_.fields[kind == kDictEnglish ? lxd::kEnglishDefinitionBase : lxd::kChineseDefinitionBase];
  // Unlike ReadRegion, which clips, the whole region must lie inside the file, and the size check
  // after the read rejects a short read, so a partial definition is never returned.
  if (base == lxd::kBadField || offset == lxd::kBadField || length == lxd::kBadField ||
      uint64_t{base} + offset + length > file_.size()) {
    return false;
  }
  const std::string bytes = ReadRegion(base, offset, length);
  if (bytes.size() != length) return false;
  AppendUtf8ToUtf16(std::string_view(bytes.data(), ::strnlen(bytes.data(), bytes.size())), definition);
  // Only English definitions carry the phonetic encoding that DecodePhonetic undoes.
  if (kind == kDictEnglish) DecodePhonetic(definition);
  return true;
}

}  // namespace glossa
