// Hex field coding of the dictionary file.
#include "dict/lxd_format.h"

namespace glossa::lxd {

// Reads most significant digit first, so "1a" gives 1*16+10 = 26. The length check comes before
// any byte is read, so a field cut short by `limit` gives kBadField. No run of six digits can go
// past 0xFFFFFF.
uint32_t ParseHex(const char* p, const char* limit, size_t digits) {
  if (limit - p < static_cast<std::ptrdiff_t>(digits)) return kBadField;
  uint32_t value = 0;
  for (size_t k = 0; k < digits; ++k) {
    const char c = p[k];
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      return kBadField;
    }
    value = value * 16 + d;
  }
  return value;
}

void AppendHex(uint32_t value, size_t digits, std::string* out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Emits from the highest nibble down, so 0x2A with four digits appends "002A".
  for (size_t k = digits; k > 0; --k) {
    out->push_back(kDigits[(value >> (4 * (k - 1))) & 0xF]);
  }
}

}  // namespace glossa::lxd
