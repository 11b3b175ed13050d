// UTF-8/UTF-16 conversion that never trusts its input, and the BMP simple lower-case table.
#include "platform/text.h"

#include <array>
#include <cstdint>

namespace glossa {
namespace {

// U+FFFD, the Unicode replacement character.
constexpr char16_t kReplacement = 0xFFFD;

// One run of code units from first to last, stepping by stride, each lowered by adding delta.
struct LowerRow {
  char16_t first;
  char16_t last;
  int delta;
  int stride;
};

constexpr LowerRow kLowerRows[] = {
#include "platform/unicode_lower_table.inc"
};

// A flat table of all 65,536 code units: key comparison lower-cases every unit it reads,
// so the lookup must be one load.
const std::array<char16_t, 0x10000>& LowerTable() {
  // Built once as a function-local static: every unit maps to itself, then each row overrides its
  // units.
  static const std::array<char16_t, 0x10000> table = [] {
    std::array<char16_t, 0x10000> t{};
    for (uint32_t c = 0; c < 0x10000; ++c) t[c] = static_cast<char16_t>(c);
    for (const LowerRow& row : kLowerRows) {
      // c is 32-bit, so a row ending at 0xFFFF cannot wrap the loop.
      for (uint32_t c = row.first; c <= row.last; c += row.stride) {
        t[c] = static_cast<char16_t>(static_cast<int>(c) + row.delta);
      }
    }
    return t;
  }();
  return table;
}

// Only given code points the decoder accepted, which exclude surrogates. For example, U+1F600
// gives 0xF600 after the subtraction, then 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void AppendCodePoint(uint32_t cp, std::u16string* out) {
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

void AppendUtf8ToUtf16(std::string_view utf8, std::u16string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* limit = p + utf8.size();
  while (p < limit) {
    const unsigned char b0 = *p;
    // ASCII is copied straight through.
    if (b0 < 0x80) {
      out->push_back(b0);
      ++p;
      continue;
    }
    int need;
    uint32_t cp;
    // Bounds of the second byte exclude overlong forms, surrogates and values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      cp = b0 & 0x0F;
      // E0 needs A0..BF next, so no three-byte form encodes below U+0800. ED stops at 9F to
      // exclude D800..DFFF. F0 starts at 90 and F4 ends at 8F, keeping four-byte forms within
      // U+10000..U+10FFFF.
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      out->push_back(kReplacement);
      ++p;
      continue;
    }
    ++p;
    bool ok = true;
    for (int i = 0; i < need; ++i) {
      // A bad or missing continuation byte is not consumed, so it is decoded afresh; for example,
      // E2 82 41 yields U+FFFD and then 'A'.
      if (p >= limit || *p < lo || *p > hi) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (*p & 0x3F);
      ++p;
      // Only the second byte has the narrowed bounds; every later byte takes the usual 80..BF.
      lo = 0x80;
      hi = 0xBF;
    }
    if (ok) {
      AppendCodePoint(cp, out);
    } else {
      out->push_back(kReplacement);
    }
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // One unit per byte is enough: no input byte sequence yields more UTF-16 units than it has
  // bytes.
  out.reserve(utf8.size());
  AppendUtf8ToUtf16(utf8, &out);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // Three bytes per unit is the worst case: a BMP unit takes at most three bytes, and a pair takes
  // four bytes for two units.
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    uint32_t cp = utf16[i];
    // A high surrogate followed by a low one joins into one code point; for example, D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A lone high or low surrogate, including a high one at the end, becomes U+FFFD.
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

char16_t ToLowerSimple(char16_t c) { return LowerTable()[c]; }

std::u16string ToLowerSimple(std::u16string_view text) {
  const auto& table = LowerTable();
  std::u16string out(text);
  // Each unit is looked up alone, so surrogate pairs map to themselves and code points above the
  // BMP keep their case.
  for (char16_t& c : out) c = table[c];
  return out;
}

}  // namespace glossa
