// Reading and checking device profiles.
#include "platform/device_profile.h"

#include "platform/bounded_json.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace glossa {
namespace {

// Turns a JSON device profile into a DeviceProfile, one top-level member at a time.
// ParseDeviceProfile first checks the text with ParseBoundedJson. It then passes each member to
// ParseMember, which checks the value's type and range and stores it into a fresh profile;
// TextField, ArrayField and UsbModeField hold the shared checks. A rejected value is thrown as a
// FieldError carrying its field path, caught once in ParseDeviceProfile and turned into one
// "source: field ...: message" line, so the caller's profile is replaced only when every member
// passed. LoadDeviceProfile reads the file under a size cap before parsing.
struct FieldError {
  std::string field;
  std::string message;
};

// Converts the UTF-8 JSON string to UTF-16 for the telephony fields; `field` serves only to name
// the member in the error.
std::u16string TextField(const nlohmann::json& value, const char* field) {
  if (!value.is_string()) throw FieldError{field, "expected a string"};
  return Utf8ToUtf16(value.get<std::string>());
}

// Returns a copy of the array as given. With `of_objects`, every element must be an object, and
// the first one that is not is reported with its index, e.g. "routes[2]". An empty array passes.
nlohmann::json ArrayField(const nlohmann::json& value, const char* field, bool of_objects) {
  if (!value.is_array()) throw FieldError{field, of_objects ? "expected an array of objects" : "expected an array"};
  if (of_objects) {
    for (size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_object())
        throw FieldError{std::string(field) + "[" + std::to_string(i) + "]", "expected an object"};
    }
  }
  return value;
}

UsbMode UsbModeField(const nlohmann::json& value) {
  // The accepted spellings. Any other text, and any non-string value, falls through to the error
  // that lists all four.
  static constexpr std::pair<const char*, UsbMode> kModes[] = {
      {"absent", UsbMode::kAbsent},
      {"not-lent", UsbMode::kNotLent},
      {"lent-to-host", UsbMode::kLentToHost},
      {"query-fails", UsbMode::kQueryFails},
  };
  if (value.is_string()) {
    for (const auto& [name, mode] : kModes) {
      if (value.get<std::string>() == name) return mode;
    }
  }
  throw FieldError{"usbMode", "expected \"absent\", \"not-lent\", \"lent-to-host\" or \"query-fails\""};
}

// Dispatches one top-level member by exact, case-sensitive key; a key not named here throws
// "unknown field".
void ParseMember(const std::string& key, const nlohmann::json& value, DeviceProfile* p) {
  if (key == "description") {
    if (!value.is_string()) throw FieldError{key, "expected a string"};
    p->description = value.get<std::string>();
  } else if (key == "usbMode") {
    p->usb_mode = UsbModeField(value);
  } else if (key == "imei") {
    p->imei = TextField(value, "imei");
  } else if (key == "imsi") {
    p->imsi = TextField(value, "imsi");
  } else if (key == "model") {
    p->model = TextField(value, "model");
  } else if (key == "lineName") {
    p->line_name = TextField(value, "lineName");
  } else if (key == "networkInterfaces") {
    p->network_interfaces = ArrayField(value, "networkInterfaces", true);
  } else if (key == "routes") {
    p->routes = ArrayField(value, "routes", true);
  } else if (key == "rasDialOutcomes") {
    p->ras_dial_outcomes = ArrayField(value, "rasDialOutcomes", false);
  } else if (key == "registry") {
    // FromJson reports a path inside the registry object. It is prefixed with "registry." so the
    // error names the full path, or just "registry" when FromJson gives no field.
    std::string field, message;
    if (!p->registry.FromJson(value, &field, &message)) {
      throw FieldError{field.empty() ? "registry" : "registry." + field, message};
    }
  } else if (key == "operatorFiles") {
    if (!value.is_object()) throw FieldError{key, "expected an object of file name to text"};
    std::map<std::string, std::string> files;
    for (const auto& [name, text] : value.items()) {
      // Only plain names are taken: an empty name, or one containing '/' or '\\', is refused, so
      // each entry names a file rather than a path.
      if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        throw FieldError{"operatorFiles." + name, "expected a plain file name"};
      }
      if (!text.is_string()) throw FieldError{"operatorFiles." + name, "expected a string"};
      files[name] = text.get<std::string>();
    }
    p->operator_files = std::move(files);
  } else if (key == "voiceCalls") {
    // is_number_unsigned rejects negatives and fractions, and the upper check keeps the value in
    // 32 bits, e.g. 4294967296 is refused rather than wrapped to 0.
    if (!value.is_number_unsigned() || value.get<uint64_t>() > 0xFFFFFFFFu) {
      throw FieldError{key, "expected a whole number 0..4294967295"};
    }
    p->voice_calls = static_cast<uint32_t>(value.get<uint64_t>());
  } else if (key == "clock") {
    // An explicit null means the real clock, the same as leaving the member out.
    if (value.is_null()) {
      p->clock_unix_ms.reset();
      return;
    }
    std::optional<int64_t> ms;
    // A non-string leaves `ms` empty and so gets the same error as text that ParseUtcTime rejects.
    if (value.is_string()) ms = ParseUtcTime(value.get<std::string>());
    if (!ms) throw FieldError{key, "expected null or a UTC time like \"2026-12-12T08:30:00Z\""};
    p->clock_unix_ms = ms;
  } else if (key == "timeZoneBias") {
    // The bias is limited to one day either way. E.g. -480 means UTC - local = -8 h, so local time
    // is eight hours ahead of UTC.
    if (!value.is_number_integer() || value.get<int64_t>() < -24 * 60 || value.get<int64_t>() > 24 * 60) {
      throw FieldError{key, "expected whole minutes between -1440 and 1440"};
    }
    p->time_zone_bias_minutes = static_cast<int32_t>(value.get<int64_t>());
  } else {
    throw FieldError{key, "unknown field"};
  }
}

}  // namespace

bool ParseDeviceProfile(std::string_view text, const std::string& source, DeviceProfile* profile, std::string* error) {
  nlohmann::json json;
  std::string why;
  // ParseBoundedJson's reason (syntax error, nesting too deep) is prefixed with the source name.
  if (!ParseBoundedJson(text, &json, &why)) {
    *error = source + ": " + why;
    return false;
  }
  if (!json.is_object()) {
    *error = source + ": expected a JSON object at the top level";
    return false;
  }
  // Members go into a fresh profile, so a failure part way through leaves `*profile` as it was.
  DeviceProfile parsed;
  try {
    for (const auto& [key, value] : json.items()) ParseMember(key, value, &parsed);
  } catch (const FieldError& e) {
    *error = source + ": field \"" + e.field + "\": " + e.message;
    return false;
  }
  *profile = std::move(parsed);
  return true;
}

bool LoadDeviceProfile(const std::string& path, DeviceProfile* profile, std::string* error) {
  std::string text;
  // A missing, unreadable or oversized file stops here with the reason text, before any parsing.
  const WholeFileError read = ReadWholeFile(path, kMaxDeviceProfileBytes, &text);
  if (read != WholeFileError::kNone) {
    *error = path + ": cannot be read (" + WholeFileErrorText(read) + ")";
    return false;
  }
  return ParseDeviceProfile(text, path, profile, error);
}

}  // namespace glossa
