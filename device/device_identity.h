// The handset's identity: the IMEI digits sent with every request and the mobile operator's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace glossa {

// The most characters the IMEI text holds.
inline constexpr size_t kImeiTextMax = 64;

// The process-wide IMEI text: only the decimal digits of the cellular line's serial number, in
// order, at most kImeiTextMax of them; empty before ReadDeviceIdentity and when no serial number
// could be read. Written at start-up, before other threads start; read from any thread afterwards.
const std::u16string& ImeiText();

// Fills ImeiText from the line device named exactly kCellularLineName (the first such line; a line
// named in another letter case does not count). The serial number is taken one byte per
// character up to and including the first character whose low byte, as a signed 8-bit number, is
// 0 or negative, and at most 127 characters; those bytes are read as UTF-8, cut to kImeiTextMax
// units, and everything but the digits 0-9 is removed. Never fails: without such a line the text
// is empty.
void ReadDeviceIdentity();

// The mobile operator's code: the first five characters of the IMSI (country code and two-digit
// network code) read as a decimal number into `*out`, 0 when the IMSI cannot be read. Writes a
// "PlatformApi::" line to the debug output. Returns 1, or 3 when `out` is null.
int32_t Dial_GetOperatorIdentifier(uint32_t* out);

}  // namespace glossa
