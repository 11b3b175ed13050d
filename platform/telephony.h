// The telephony lines and the phone adapter: line names, the line's serial number, IMEI, IMSI and
// model.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glossa {

// The line device the handset's modem offers under this exact name.
inline constexpr char16_t kCellularLineName[] = u"Cellular Line";

// One line device, as its device capabilities and general information describe it.
struct LineDevice {
  std::u16string name;           // the capabilities' line name
  std::u16string serial_number;  // the general information's serial number; empty when none
};

// What the telephony service reports. Absent values (nullopt) are ones the phone cannot read.
struct TelephonyState {
  std::vector<LineDevice> lines;  // in device id order
  std::optional<std::u16string> imei;
  std::optional<std::u16string> imsi;
  std::optional<std::u16string> model;
};

// The service. Implementations are safe to call from any thread.
class Telephony {
 public:
  virtual ~Telephony() = default;
  virtual std::vector<LineDevice> LineDevices() const = 0;
  virtual std::optional<std::u16string> PhoneImei() const = 0;
  virtual std::optional<std::u16string> PhoneImsi() const = 0;
  virtual std::optional<std::u16string> PhoneModel() const = 0;
};

// A service that reports `state` (a simulated handset, or a test's fixture).
std::unique_ptr<Telephony> MakeFixedTelephony(TelephonyState state);

// The host's: one line kCellularLineName whose serial number, also the IMEI, is HostSerialNumber();
// no IMSI; model "Linux".
std::unique_ptr<Telephony> MakeHostTelephony();

// A fifteen-digit number that stays the same across runs on one machine: fourteen digits taken from
// the MD5 digest of /etc/machine-id (of the host name when that file cannot be read) and a Luhn
// check digit, so it has the form of an IMEI.
std::u16string HostSerialNumber();

// The serial number derived from `machine_id` as HostSerialNumber does.
std::u16string SerialNumberFromMachineId(const std::string& machine_id);

}  // namespace glossa
