// A simulated handset's description: the JSON device profile given with --device.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "platform/usb_function.h"

namespace glossa {

// Every member is optional in the file; the defaults describe a handset with no SIM card readable.
//
//   {
//     "description": "free text",
//     "usbMode": "absent" | "not-lent" | "lent-to-host" | "query-fails",   default "not-lent"
//     "imei": "35-209900-176148-1",        the phone's IMEI and the cellular line's serial number
//     "imsi": "460001234567890",           absent: the IMSI cannot be read
//     "model": "GL-100",                   absent: the model cannot be read
//     "lineName": "Cellular Line",         name of the line device carrying the serial number
//     "networkInterfaces": [ {...} ],      kept as given
//     "routes": [ {...} ],                 kept as given
//     "registry": {"HKLM": {...}, "HKCU": {...}},   see RegistryData
//     "operatorFiles": {"46000.ini": "text"},
//     "voiceCalls": 0,
//     "rasDialOutcomes": [ ... ],          kept as given
//     "clock": "2026-12-12T08:30:00Z",     absent or null: the real clock
//     "timeZoneBias": -480                 minutes, UTC - local time; default 0
//   }
struct DeviceProfile {
  std::string description;
  UsbMode usb_mode = UsbMode::kNotLent;
  std::u16string imei;
  std::optional<std::u16string> imsi;
  std::optional<std::u16string> model;
  std::u16string line_name = u"Cellular Line";
  nlohmann::json network_interfaces = nlohmann::json::array();  // array of objects
  nlohmann::json routes = nlohmann::json::array();              // array of objects
  RegistryData registry;
  std::map<std::string, std::string> operator_files;  // file name -> UTF-8 text
  uint32_t voice_calls = 0;
  nlohmann::json ras_dial_outcomes = nlohmann::json::array();  // array
  std::optional<int64_t> clock_unix_ms;                        // nothing: the real clock
  int32_t time_zone_bias_minutes = 0;
};

// Parses the profile document `text`. On failure returns false, leaves `*profile` unchanged and
// sets `*error` to one line naming `source` (the file) and the offending field, e.g.
// "phone.json: field \"imsi\": expected a string". Unknown fields are errors too, so a misspelt
// name does not pass unnoticed.
bool ParseDeviceProfile(std::string_view text, const std::string& source, DeviceProfile* profile, std::string* error);

// Profiles are a few kilobytes; a larger file is refused rather than read.
inline constexpr size_t kMaxDeviceProfileBytes = 1u << 20;

// Reads and parses the file `path`; a file that cannot be read (missing, a folder or a device,
// over kMaxDeviceProfileBytes) is reported in `*error` as well, as is a document nested deeper
// than kMaxJsonDepth.
bool LoadDeviceProfile(const std::string& path, DeviceProfile* profile, std::string* error);

}  // namespace glossa
