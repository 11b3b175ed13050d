/*
 * Provides UTF-8 decoding and encoding, plus small ASCII string helpers. NextCodePoint is the one
 * decoder, and StartsWithCjkIdeograph, ContainsCjk and CountCodePoints all walk text through it.
 * Each of them therefore inherits its rule: a bad byte becomes U+FFFD and costs exactly one byte.
 * Trim and Split return views into their argument, so their results must not outlive that text.
 */
#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {

// The lead byte sets the length: C2–DF two bytes, E0–EF three, F0–F4 four, while C0, C1 and F5–FF
// are rejected at once. The caller must keep *pos below text.size(). Example: E4 BD A0 starts cp
// at 0x04, then becomes 0x13D, then 0x4F60, and pos advances by 3.
char32_t NextCodePoint(std::string_view text, size_t* pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const size_t i = *pos;
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    *pos = i + 1;
    return b0;
  }
  int need = 0;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
  } else {
    *pos = i + 1;
    return 0xFFFD;
  }
  // The last continuation byte would sit at i + need, so a sequence cut off by the end of the text
  // fails here and consumes only its lead byte.
  if (i + need >= text.size()) {
    *pos = i + 1;
    return 0xFFFD;
  }
  for (int k = 1; k <= need; ++k) {
    const unsigned char b = byte(i + k);
    // Any byte that is not 10xxxxxx ends the sequence. Only the lead byte is consumed, so the next
    // call resynchronises at the very next byte.
    if ((b & 0xC0) != 0x80) {
      *pos = i + 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  *pos = i + 1 + need;
  return cp;
}

// The thresholds 0x80, 0x800 and 0x10000 choose one to four bytes, so a value NextCodePoint
// decoded encodes back to the same bytes.
void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool StartsWithCjkIdeograph(std::string_view text) {
  if (text.empty()) return false;
  size_t pos = 0;
  return IsCjkIdeograph(NextCodePoint(text, &pos));
}

bool ContainsCjk(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = NextCodePoint(text, &pos);
    // This is wider than IsCjkIdeograph: Extension A and the unified block, the compatibility
    // ideographs, and everything from plane 2 up.
    if ((cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || cp >= 0x20000) {
      return true;
    }
  }
  return false;
}

size_t CountCodePoints(std::string_view text) {
  size_t n = 0;
  // Each call advances at least one byte, so every ill-formed byte counts as one code point.
  for (size_t pos = 0; pos < text.size(); ++n) NextCodePoint(text, &pos);
  return n;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string_view Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\n' || text[b] == '\r')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\n' || text[e - 1] == '\r')) {
    --e;
  }
  return text.substr(b, e - b);
}

// Empty pieces are kept: "a  b" on ' ' gives "a", "", "b", and "" gives one empty part. Callers
// such as PreferredTranslations drop the empty pieces themselves.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// substr clamps to the text, so a prefix longer than the text simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string CollapseSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A space is only written before the next non-space character, so leading and trailing
      // whitespace vanish: "  a \t b  " becomes "a b".
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.push_back(c);
  }
  return out;
}

}  // namespace glossa::lxd_build
