// Device profiles: every field, the errors that name file and field, and the shipped profiles.
#include "platform/device_profile.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/shell/shell_fixture.h"

namespace glossa {
namespace {

using testing::kDecember12;
using testing::ScopedPlatform;
using testing::TempFolder;

TEST(DeviceProfileTest, ReadsEveryField) {
  // JSON keys are camelCase and map to the snake_case fields. In the raw string
  // "ControlPanel\\Volume" is JSON for a single backslash, the same key as the C++ literal below.
  // HKLM and HKCU are the hive names the parser accepts.
  const char* text = R"({
    "description": "test", "usbMode": "lent-to-host", "imei": "35-1", "imsi": "46000", "model": "K",
    "lineName": "Line 2", "networkInterfaces": [{"name": "wlan0"}], "routes": [{"gateway": "10.0.0.1"}],
    "registry": {"HKLM": {"Ident": {"Name": "Mine"}}, "HKCU": {"ControlPanel\\Volume": {"UsrVolume": 7}}},
    "operatorFiles": {"46000.ini": "[GPRS]"}, "voiceCalls": 2, "rasDialOutcomes": [0, 631],
    "clock": "2026-12-12T08:30:00Z", "timeZoneBias": -480})";
  DeviceProfile p;
  std::string error;
  // The error text is streamed so that a failure shows why parsing was refused.
  ASSERT_TRUE(ParseDeviceProfile(text, "p.json", &p, &error)) << error;
  EXPECT_EQ(p.usb_mode, UsbMode::kLentToHost);
  EXPECT_EQ(p.imei, u"35-1");
  EXPECT_EQ(p.imsi, u"46000");
  EXPECT_EQ(p.model, u"K");
  EXPECT_EQ(p.line_name, u"Line 2");
  EXPECT_EQ(p.network_interfaces.at(0).at("name"), "wlan0");
  EXPECT_EQ(p.routes.size(), 1u);
  EXPECT_EQ(p.registry.Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), RegistryValue(u"Mine"));
  // A JSON number under registry becomes a 32-bit number value, compared here as 7u.
  EXPECT_EQ(p.registry.Get(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume"), RegistryValue(7u));
  EXPECT_EQ(p.operator_files.at("46000.ini"), "[GPRS]");
  EXPECT_EQ(p.voice_calls, 2u);
  EXPECT_EQ(p.ras_dial_outcomes.size(), 2u);
  EXPECT_EQ(p.clock_unix_ms, kDecember12);
  EXPECT_EQ(p.time_zone_bias_minutes, -480);
}

TEST(DeviceProfileTest, MalformedProfilesAreRefusedNamingFileAndField) {
  // Every message starts with the file name given to the parser. The field is named by a dotted
  // path, with [index] for array elements. A number where a string is expected, a key the parser
  // does not know (such as "imie"), a path in an operator file name and a hive other than HKLM or
  // HKCU are all refused.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"imei": "1",})", "phone.json: not a valid JSON document"},
      {R"([1, 2])", "phone.json: expected a JSON object"},
      {R"({"imsi": 460001234567890})", R"(phone.json: field "imsi": expected a string)"},
      {R"({"usbMode": "on"})", R"(phone.json: field "usbMode")"},
      {R"({"clock": "2026-12-32T00:00:00Z"})", R"(phone.json: field "clock")"},
      {R"({"routes": [{"a": 1}, 2]})", R"(phone.json: field "routes[1]": expected an object)"},
      {R"({"rasDialOutcomes": {}})", R"(phone.json: field "rasDialOutcomes")"},
      {R"({"voiceCalls": -1})", R"(phone.json: field "voiceCalls")"},
      {R"({"timeZoneBias": 1.5})", R"(phone.json: field "timeZoneBias")"},
      {R"({"operatorFiles": {"../x.ini": "t"}})", R"(phone.json: field "operatorFiles.../x.ini")"},
      {R"({"registry": {"HKLM": {"Ident": {"Name": true}}}})", R"(phone.json: field "registry.HKLM.Ident.Name")"},
      {R"({"registry": {"HKEY_USERS": {}}})", R"(phone.json: field "registry.HKEY_USERS")"},
      {R"({"registry": {"HKCU": {"Volume": {"UsrVolume": 4294967296}}}})",
       R"(phone.json: field "registry.HKCU.Volume.UsrVolume")"},
      {R"({"imie": "35"})", R"(phone.json: field "imie": unknown field)"},
  };
  for (const auto& [text, message] : cases) {
    DeviceProfile p;
    // Setting model before parsing and checking it afterwards shows a refused profile leaves the
    // output untouched, even when earlier fields were fine.
    p.model = u"untouched";
    std::string error;
    EXPECT_FALSE(ParseDeviceProfile(text, "phone.json", &p, &error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    EXPECT_EQ(p.model, u"untouched") << text;
  }
}

TEST(DeviceProfileTest, NestingIsBoundedBeforeAnythingIsBuilt) {
  // Builds {"field": followed by depth '[', then inner, then depth ']'}. With the top-level object
  // counted, 63 arrays make 64 levels and are accepted, while 64 arrays make 65 and are refused
  // with exactly the message shown.
  auto nested = [](const char* field, size_t depth, std::string inner) {
    return std::string("{\"") + field + "\": " + std::string(depth, '[') + inner + std::string(depth, ']') + "}";
  };
  // The top-level object counts as one level.
  const std::pair<std::string, const char*> cases[] = {
      {nested("rasDialOutcomes", 100000, ""), "phone.json: arrays and objects nested deeper than 64 levels"},
      {nested("rasDialOutcomes", 64, ""), "phone.json: arrays and objects nested deeper than 64 levels"},
      {nested("rasDialOutcomes", 63, ""), nullptr},
      // Brackets inside strings are text, not nesting.
      {nested("rasDialOutcomes", 1, "\"" + std::string(200, '[') + "\\\"{\""), nullptr},
  };
  // The last case puts 200 '[', an escaped quote and a '{' inside one string. Its single array is
  // accepted only if the depth count ignores string contents and the escaped quote does not end
  // the string.
  for (const auto& [text, message] : cases) {
    DeviceProfile p;
    std::string error;
    EXPECT_EQ(ParseDeviceProfile(text, "phone.json", &p, &error), message == nullptr) << text.substr(0, 80);
    if (message != nullptr) EXPECT_EQ(error, message);
  }
}

TEST(DeviceProfileTest, ProfileFileThatCannotBeReadIsReportedByNameAndReason) {
  // A directory and a device are both refused as not regular files; /dev/zero would yield bytes
  // without end if read.
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/phone.json", "/nonexistent/phone.json: cannot be read (no such file)"},
      {"/tmp", "/tmp: cannot be read (not a regular file)"},
      {"/dev/zero", "/dev/zero: cannot be read (not a regular file)"},
  };
  for (const auto& [path, message] : cases) {
    std::string error;
    // On failure MakeSimulatedPlatform returns null and sets error to exactly the path and reason.
    EXPECT_EQ(MakeSimulatedPlatform(path, "/tmp", &error), nullptr);
    EXPECT_EQ(error, message);
  }
}

TEST(DeviceProfileTest, ShippedProfilesDescribeANormalHandsetAndOneLentToAHost) {
  // The expected answers match the USB modes: 1 for a handset not lent to a host, 0 for one lent
  // to a host.
  const std::pair<const char*, uint32_t> cases[] = {{"handset.json", 1}, {"usb-host.json", 0}};
  for (const auto& [name, answer] : cases) {
    std::string error;
    const std::string path = std::string(GLOSSA_SOURCE_DIR) + "/data/devices/" + name;
    std::unique_ptr<Platform> platform = MakeSimulatedPlatform(path, "/tmp", &error);
    ASSERT_NE(platform, nullptr) << error;
    ScopedPlatform scoped(std::move(platform));
    // Starting at 99 makes it plain whether the query wrote an answer at all.
    uint32_t got = 99;
    EXPECT_TRUE(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &got, sizeof got)) << name;
    EXPECT_EQ(got, answer) << name;
    std::u16string device_name;
    EXPECT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, u"Ident", u"Name", &device_name)) << name;
    EXPECT_FALSE(device_name.empty()) << name;
    char16_t imsi[20];
    // A return of 1 means an IMSI was written, and both profiles carry the same 15 digits. Those
    // fit the 20-character buffer with the terminator.
    EXPECT_EQ(PAL_SGetPhoneIMSI(imsi, 20), 1) << name;
    EXPECT_EQ(std::u16string(imsi), u"460001234567890") << name;
  }
}

}  // namespace
}  // namespace glossa
