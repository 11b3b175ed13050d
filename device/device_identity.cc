// Reading the IMEI from the cellular line and the operator code from the IMSI.
#include "device/device_identity.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/text.h"

namespace glossa {
namespace {

std::u16string imei_text;

constexpr size_t kNarrowSerialBytes = 128;
constexpr int32_t kImsiBufferUnits = 20;
constexpr size_t kOperatorDigits = 5;

// The serial number as the handset's one-byte-per-character copy left it: each character's low
// byte, ending after the first byte that is 0 or has its top bit set.
std::string NarrowSerial(const std::u16string& serial) {
  std::string narrow;
  for (char16_t c : serial) {
    if (narrow.size() == kNarrowSerialBytes - 1) break;
    const auto low = static_cast<int8_t>(c & 0xFF);
    if (low == 0) break;
    narrow.push_back(static_cast<char>(low));
    if (low < 0) break;
  }
  return narrow;
}

// wcstol over at most `count` units: optional blanks and sign, then decimal digits.
long LeadingNumber(const char16_t* text, size_t count) {
  size_t i = 0;
  while (i < count && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < count && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long value = 0;
  for (; i < count && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
  return negative ? -value : value;
}

}  // namespace

const std::u16string& ImeiText() { return imei_text; }

void ReadDeviceIdentity() {
  imei_text.clear();
  std::string narrow;
  for (const LineDevice& line : GetLineDevices()) {
    if (line.name != kCellularLineName) continue;
    narrow = NarrowSerial(line.serial_number);
    break;
  }
  std::u16string wide = Utf8ToUtf16(narrow);
  if (wide.size() > kImeiTextMax) wide.resize(kImeiTextMax);
  for (char16_t c : wide) {
    if (c >= u'0' && c <= u'9') imei_text.push_back(c);
  }
}

int32_t Dial_GetOperatorIdentifier(uint32_t* out) {
  if (out == nullptr) {
    OutputDebugString("PlatformApi::Dial_GetOperatorIdentifier::lpdwSubId is null\r\n");
    return 3;
  }
  char16_t imsi[kImsiBufferUnits] = {};
  PAL_SGetPhoneIMSI(imsi, kImsiBufferUnits);
  size_t length = 0;
  while (length < kOperatorDigits && imsi[length] != u'\0') ++length;
  *out = static_cast<uint32_t>(LeadingNumber(imsi, length));
  char line[96];
  std::snprintf(line, sizeof line, "PlatformApi::Dial_GetOperatorIdentifier::lpdwSubId=%d\r\n", static_cast<int>(*out));
  OutputDebugString(std::string_view(line));
  return 1;
}

}  // namespace glossa
