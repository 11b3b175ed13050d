// Byte layout of the dictionary file "lxdict.lxd", shared by the reader, the writer and the tests.
//
// Every number is a fixed-width run of ASCII hex digits, most significant first; every text is
// UTF-8. The 150-byte header locates the other regions, which may lie in any order:
//
//   top index record:   headword "," offset(6) length(6) terminator(1)      = headword + 14 bytes
//   block record:       def-offset(6) def-length(2) separator(1) headword ";" = headword + 10 bytes
//   definition:         def-length bytes of UTF-8, no terminator
//
// Top index offsets are relative to the part's block area base; block record offsets are relative
// to the part's definition area base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glossa::lxd {

inline constexpr size_t kHeaderBytes = 150;

// Header fields in header order; `DictHeader` keeps them at these indexes.
enum HeaderField : int {
  kEnglishTopOffset = 0,
  kEnglishTopSize = 1,
  kChineseTopOffset = 2,
  kChineseTopSize = 3,
  kEnglishBlockBase = 4,
  kEnglishDefinitionBase = 5,
  kChineseBlockBase = 6,
  kChineseDefinitionBase = 7,
  kReserved48 = 8,
  kReserved54 = 9,
  kReserved55 = 10,
  kReserved92 = 11,
  kHeaderFieldCount = 12,
};

struct FieldLayout {
  size_t offset;
  size_t digits;
};

inline constexpr FieldLayout kHeaderLayout[kHeaderFieldCount] = {
    {0, 6}, {6, 6}, {12, 6}, {18, 6}, {24, 6}, {30, 6}, {36, 6}, {42, 6}, {48, 6}, {54, 1}, {55, 1}, {92, 6},
};

inline constexpr size_t kOffsetDigits = 6;
inline constexpr size_t kDefinitionLengthDigits = 2;
inline constexpr size_t kTopRecordOverhead = 14;    // "," + 6 + 6 + terminator
inline constexpr size_t kBlockRecordOverhead = 10;  // 6 + 2 + separator + ";"
inline constexpr char kTopSeparator = ',';
inline constexpr char kBlockTerminator = ';';
inline constexpr uint32_t kMaxSixDigitValue = 0xFFFFFF;
// The most a two-digit definition length can say.
inline constexpr size_t kMaxDefinitionBytes = (size_t{1} << (4 * kDefinitionLengthDigits)) - 1;

// A definition's lines are kept apart by these two characters, a backslash and "n", not by a line
// feed; the first line of a definition with a transcription is "[...]".
inline constexpr std::string_view kLineSeparator = "\\n";
inline constexpr std::u16string_view kLineSeparator16 = u"\\n";

// The writer puts a mark for people into header bytes the reader never consults (between the
// field at 55 and the one at 92).
inline constexpr size_t kFormatMarkOffset = 56;
inline constexpr std::string_view kFormatMark = "Glossa dictionary\n";
static_assert(kFormatMarkOffset + kFormatMark.size() <= 92);

// A field value that did not parse. No run of hex digits can produce it, and used as an offset
// it lies past the end of any file, so damaged fields make their region read as empty.
inline constexpr uint32_t kBadField = 0xFFFFFFFFu;

// Parses `digits` hex digits at p. Reads nothing past `limit`: a field that is cut short or holds
// a character other than 0-9, A-F, a-f gives kBadField.
uint32_t ParseHex(const char* p, const char* limit, size_t digits);

// Appends `value` as exactly `digits` upper-case hex digits. Precondition: value < 16^digits.
void AppendHex(uint32_t value, size_t digits, std::string* out);

}  // namespace glossa::lxd
