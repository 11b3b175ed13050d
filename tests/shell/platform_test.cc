// The handset services: clock, device profiles, registry, USB function, host serial number and
// process start.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"
#include "tests/shell/shell_fixture.h"

namespace glossa {
namespace {

using testing::kDecember12;
using testing::ScopedPlatform;
using testing::TempFolder;

using testing::ReadWholeFile;

// Writes the text byte for byte in binary mode; the temporary stream is closed at the end of the
// statement, so the file is complete before the next line reads it.
void WriteWholeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// ParseUtcTime accepts only the form YYYY-MM-DDTHH:MM:SS with an optional three-digit fraction and
// a closing Z, and returns Unix milliseconds. Calendar-impossible values (February 29 outside a
// leap year, month 13, hour 24) give nullopt, and so do near misses: no Z, a space instead of T, a
// two-digit fraction, and empty text.
TEST(ClockTest, ParsesUtcTimesAndRefusesDatesThatDoNotExist) {
  // The fraction is added as milliseconds, so ".250" gives kDecember12 + 250.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"2026-12-12T08:30:00Z", kDecember12},
      {"2026-12-12T08:30:00.250Z", kDecember12 + 250},
      {"1970-01-01T00:00:00Z", 0},
      {"2028-02-29T00:00:00Z", 1835395200000},
      {"2026-02-29T00:00:00Z", std::nullopt},
      {"2026-13-01T00:00:00Z", std::nullopt},
      {"2026-12-12T24:00:00Z", std::nullopt},
      {"2026-12-12T08:30:00", std::nullopt},
      {"2026-12-12 08:30:00Z", std::nullopt},
      {"2026-12-12T08:30:00.25Z", std::nullopt},
      {"", std::nullopt},
  };
  // Streaming the text into the expectation names the failing case in the report.
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseUtcTime(text), expected) << text;
}

TEST(ClockTest, FixedClockGivesCalendarFieldsAndLocalTimeByItsBias) {
  FixedClock clock(kDecember12 + 250, /*bias_minutes=*/-480);
  const SYSTEMTIME utc = clock.SystemTime();
  EXPECT_EQ(utc.wYear, 2026);
  EXPECT_EQ(utc.wMonth, 12);
  EXPECT_EQ(utc.wDay, 12);
  EXPECT_EQ(utc.wDayOfWeek, 6);  // Saturday
  EXPECT_EQ(utc.wHour, 8);
  EXPECT_EQ(utc.wMinute, 30);
  EXPECT_EQ(utc.wMilliseconds, 250);
  EXPECT_EQ(clock.LocalTime().wHour, 16);

  // Crossing midnight in local time moves the day and the day of the week.
  clock.Set(kDecember12 + int64_t{16} * 3600 * 1000);
  // 08:30 UTC on the 12th plus 16 hours is 00:30 UTC on the 13th. That is a Sunday, so wDayOfWeek
  // wraps from 6 to 0. Local time is 08:30 on the same day.
  EXPECT_EQ(clock.SystemTime().wDay, 13);
  EXPECT_EQ(clock.SystemTime().wHour, 0);
  EXPECT_EQ(clock.SystemTime().wDayOfWeek, 0);
  EXPECT_EQ(clock.LocalTime().wDay, 13);
  EXPECT_EQ(clock.LocalTime().wHour, 8);

  // TimeZone fills `zone` with the fixed bias and reports TIME_ZONE_ID_UNKNOWN, the Win32 answer
  // when no daylight-saving period applies.
  TIME_ZONE_INFORMATION zone;
  EXPECT_EQ(clock.TimeZone(&zone), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(zone.Bias, -480);
}

// The free GetSystemTime function reads the clock of whichever platform is current, so the
// profile's clock_unix_ms decides the date it reports.
TEST(ClockTest, GetSystemTimeGoesThroughTheCurrentPlatform) {
  TempFolder folder;
  DeviceProfile profile;
  profile.clock_unix_ms = kDecember12;
  ScopedPlatform scoped(MakeSimulatedPlatform(profile, folder.path()));
  SYSTEMTIME now;
  GetSystemTime(&now);
  EXPECT_EQ(now.wYear, 2026);
  EXPECT_EQ(now.wMonth, 12);
  EXPECT_EQ(now.wDay, 12);
}

// Every JSON field is mapped to its member. Hives are written as HKLM and HKCU, a JSON number
// becomes a DWORD registry value (RegistryValue(7u)), and the clock text becomes clock_unix_ms.
TEST(DeviceProfileTest, ReadsEveryField) {
  const char* text = R"({
    "description": "test", "usbMode": "lent-to-host", "imei": "35-1", "imsi": "46000", "model": "K",
    "lineName": "Line 2", "networkInterfaces": [{"name": "wlan0"}], "routes": [{"gateway": "10.0.0.1"}],
    "registry": {"HKLM": {"Ident": {"Name": "Mine"}}, "HKCU": {"ControlPanel\\Volume": {"UsrVolume": 7}}},
    "operatorFiles": {"46000.ini": "[GPRS]"}, "voiceCalls": 2, "rasDialOutcomes": [0, 631],
    "clock": "2026-12-12T08:30:00Z", "timeZoneBias": -480})";
  DeviceProfile p;
  std::string error;
  ASSERT_TRUE(ParseDeviceProfile(text, "p.json", &p, &error)) << error;
  EXPECT_EQ(p.usb_mode, UsbMode::kLentToHost);
  EXPECT_EQ(p.imei, u"35-1");
  EXPECT_EQ(p.imsi, u"46000");
  EXPECT_EQ(p.model, u"K");
  EXPECT_EQ(p.line_name, u"Line 2");
  // Network interfaces and routes are kept as JSON objects and read by key, not turned into typed
  // fields.
  EXPECT_EQ(p.network_interfaces.at(0).at("name"), "wlan0");
  EXPECT_EQ(p.routes.size(), 1u);
  EXPECT_EQ(p.registry.Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), RegistryValue(u"Mine"));
  EXPECT_EQ(p.registry.Get(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume"), RegistryValue(7u));
  EXPECT_EQ(p.operator_files.at("46000.ini"), "[GPRS]");
  EXPECT_EQ(p.voice_calls, 2u);
  EXPECT_EQ(p.ras_dial_outcomes.size(), 2u);
  EXPECT_EQ(p.clock_unix_ms, kDecember12);
  EXPECT_EQ(p.time_zone_bias_minutes, -480);
}

// Each bad profile is refused with an error that starts with the file name passed in and then
// gives the field's path, joined with dots and brackets (for example routes[1] or
// registry.HKLM.Ident.Name). The cases cover a trailing comma, a top-level array, an IMSI written
// as a number, an unknown USB mode, day 32, a negative count, a fractional bias, a file name
// containing "..", a boolean registry value, an unsupported hive, a value of 2^32 that is too big
// for a DWORD, and a misspelled key.
TEST(DeviceProfileTest, MalformedProfilesAreRefusedNamingFileAndField) {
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
  // Only a substring is matched, so the error may carry more detail after the expected text.
  for (const auto& [text, message] : cases) {
    DeviceProfile p;
    // A sentinel in `model` shows that a refused profile leaves the output struct as it was, not
    // half-filled.
    p.model = u"untouched";
    std::string error;
    EXPECT_FALSE(ParseDeviceProfile(text, "phone.json", &p, &error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    EXPECT_EQ(p.model, u"untouched") << text;
  }
}

// The overload that takes a file path returns null and puts the path in the error text when the
// file cannot be read.
TEST(DeviceProfileTest, MissingProfileFileIsReportedByName) {
  std::string error;
  EXPECT_EQ(MakeSimulatedPlatform("/nonexistent/phone.json", "/tmp", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/phone.json"), std::string::npos) << error;
}

// Both profiles shipped under data/devices must load and must name the device and give the same
// IMSI. The USB query answers 1 for the normal handset and 0 for the one lent to a host, matching
// the answers of kNotLent and kLentToHost below.
TEST(DeviceProfileTest, ShippedProfilesDescribeANormalHandsetAndOneLentToAHost) {
  const std::pair<const char*, uint32_t> cases[] = {{"handset.json", 1}, {"usb-host.json", 0}};
  for (const auto& [name, answer] : cases) {
    std::string error;
    const std::string path = std::string(GLOSSA_SOURCE_DIR) + "/data/devices/" + name;
    std::unique_ptr<Platform> platform = MakeSimulatedPlatform(path, "/tmp", &error);
    ASSERT_NE(platform, nullptr) << error;
    ScopedPlatform scoped(std::move(platform));
    // 99 is neither answer, so a query that reported success without writing would show.
    uint32_t got = 99;
    EXPECT_TRUE(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &got, sizeof got)) << name;
    EXPECT_EQ(got, answer) << name;
    std::u16string device_name;
    EXPECT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, u"Ident", u"Name", &device_name)) << name;
    EXPECT_FALSE(device_name.empty()) << name;
    char16_t imsi[20];
    // A return of 1 means an IMSI was copied; the 20-unit buffer holds the 15 digits plus the
    // terminator.
    EXPECT_EQ(PAL_SGetPhoneIMSI(imsi, 20), 1) << name;
    EXPECT_EQ(std::u16string(imsi), u"460001234567890") << name;
  }
}

// The file registry stores its data as JSON at `path`. Key and value names match without regard to
// case, so the second Set of UsrVolume overwrites the first (100 becomes 40) instead of adding an
// entry. 4000000000 stays a DWORD although it is above INT32_MAX, the non-ASCII name survives the
// round trip, and the two hives stay separate.
TEST(RegistryTest, FileRegistryKeepsValuesAcrossRunsAndIgnoresCase) {
  TempFolder folder;
  const std::string path = folder.path() + "registry.json";
  {
    std::unique_ptr<Registry> registry = MakeFileRegistry(path);
    EXPECT_EQ(registry->Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), std::nullopt);
    EXPECT_TRUE(registry->Set(HKEY_LOCAL_MACHINE, u"Ident", u"Name", u"机器 1"));
    EXPECT_TRUE(registry->Set(HKEY_LOCAL_MACHINE, u"DialParameter", u"gprsSendDataCount", 4000000000u));
    EXPECT_TRUE(registry->Set(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", 100u));
    EXPECT_TRUE(registry->Set(HKEY_CURRENT_USER, u"controlpanel\\VOLUME", u"usrvolume", 40u));
  }
  // Reopening after the first registry was destroyed at the end of the block shows that the values
  // were stored on disk, not just in memory.
  std::unique_ptr<Registry> reopened = MakeFileRegistry(path);
  EXPECT_EQ(reopened->Get(HKEY_LOCAL_MACHINE, u"IDENT", u"name"), RegistryValue(u"机器 1"));
  EXPECT_EQ(reopened->Get(HKEY_LOCAL_MACHINE, u"DialParameter", u"gprsSendDataCount"), RegistryValue(4000000000u));
  EXPECT_EQ(reopened->Get(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume"), RegistryValue(40u));
  EXPECT_EQ(reopened->Get(HKEY_CURRENT_USER, u"Ident", u"Name"), std::nullopt);  // the other hive
  // The first spelling of a key stays the stored one.
  EXPECT_NE(ReadWholeFile(path).find("\"ControlPanel\\\\Volume\""), std::string::npos);
}

TEST(RegistryTest, UnreadableRegistryFileIsKeptAsideBeforeItIsReplaced) {
  TempFolder folder;
  const std::string path = folder.path() + "registry.json";
  WriteWholeFile(path, "{\"HKLM\": {\"Ident\": ");
  std::unique_ptr<Registry> registry = MakeFileRegistry(path);
  EXPECT_EQ(registry->Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), std::nullopt);
  EXPECT_TRUE(registry->Set(HKEY_LOCAL_MACHINE, u"Ident", u"Name", u"New"));
  EXPECT_EQ(ReadWholeFile(path + ".damaged"), "{\"HKLM\": {\"Ident\": ");
  EXPECT_EQ(MakeFileRegistry(path)->Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), RegistryValue(u"New"));
}

// Reads are typed. A string read of a DWORD fails and leaves the output untouched. RegWriteString
// replaces the value's type as well as its content, so afterwards the DWORD read fails.
TEST(RegistryTest, ReadsOfTheWrongTypeFail) {
  TempFolder folder;
  DeviceProfile profile;
  profile.registry.Set(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", 3u);
  ScopedPlatform scoped(MakeSimulatedPlatform(profile, folder.path()));
  std::u16string text = u"kept";
  uint32_t number = 0;
  EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", &text));
  EXPECT_EQ(text, u"kept");
  EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", &number));
  EXPECT_EQ(number, 3u);
  EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", u"loud"));
  EXPECT_FALSE(RegReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", &number));
}

// The second, shorter write leaves "2nd" and no tail of "first". A missing parent folder makes the
// call fail. Counting one entry in the folder shows that neither the two replacements nor the
// failed call left a temporary file behind.
TEST(AtomicFileTest, ReplacesWholeFilesAndFailsCleanlyWhenTheFolderIsMissing) {
  TempFolder folder;
  const std::string path = folder.path() + "record";
  ASSERT_TRUE(ReplaceFileAtomically(path, "first", 5));
  ASSERT_TRUE(ReplaceFileAtomically(path, "2nd", 3));
  EXPECT_EQ(ReadWholeFile(path), "2nd");
  EXPECT_FALSE(ReplaceFileAtomically(folder.path() + "missing/record", "x", 1));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

// kAbsent has no device and the query fails. kNotLent answers 1, kLentToHost answers 0, and
// kQueryFails has a device whose query fails. On failure the sentinel 77 is left in place.
TEST(UsbFunctionTest, SimulatedModesAnswerTheQueryAsTheHandsetWould) {
  struct Case {
    UsbMode mode;
    bool exists;
    bool query_ok;
    uint32_t answer;
  };
  const Case cases[] = {
      {UsbMode::kAbsent, false, false, 0},
      {UsbMode::kNotLent, true, true, 1},
      {UsbMode::kLentToHost, true, true, 0},
      {UsbMode::kQueryFails, true, false, 0},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    DeviceProfile profile;
    profile.usb_mode = c.mode;
    ScopedPlatform scoped(MakeSimulatedPlatform(profile, folder.path()));
    EXPECT_EQ(UsbFunctionDeviceExists(), c.exists);
    uint32_t answer = 77;
    EXPECT_EQ(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &answer, sizeof answer), c.query_ok);
    EXPECT_EQ(answer, c.query_ok ? c.answer : 77u);
    // A 2-byte output cannot hold the answer.
    EXPECT_FALSE(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &answer, 2));
  }
}

// kIoctlUsbRegisterNotify takes the message as a 4-byte input. SimulateLentToHost returns whether
// it announced anything, and the callback receives the registered value. After the simulated
// lending the query reports 0, the lent answer.
TEST(UsbFunctionTest, LendingToAHostAnnouncesTheRegisteredMessage) {
  TempFolder folder;
  ScopedPlatform scoped(MakeSimulatedPlatform(DeviceProfile{}, folder.path()));
  UsbFunctionDriver& usb = *CurrentPlatform().usb;
  std::vector<uint32_t> announced;
  usb.set_on_lent_to_host([&](uint32_t message) { announced.push_back(message); });

  EXPECT_FALSE(usb.SimulateLentToHost());  // nothing registered yet: no announcement
  const uint32_t message = 0xC123;
  EXPECT_TRUE(UsbFunctionIoControl(kIoctlUsbRegisterNotify, &message, sizeof message, nullptr, 0));
  EXPECT_TRUE(usb.SimulateLentToHost());
  EXPECT_EQ(announced, std::vector<uint32_t>{0xC123});
  uint32_t answer = 1;
  EXPECT_TRUE(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &answer, sizeof answer));
  EXPECT_EQ(answer, 0u);
}

// The host platform has no USB function device, so both the query and the registration fail.
TEST(UsbFunctionTest, HostHasNoDevice) {
  TempFolder folder;
  ScopedPlatform scoped(MakeHostPlatform(folder.path()));
  const uint32_t message = 0xC123;
  uint32_t answer = 0;
  EXPECT_FALSE(UsbFunctionDeviceExists());
  EXPECT_FALSE(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &answer, sizeof answer));
  EXPECT_FALSE(UsbFunctionIoControl(kIoctlUsbRegisterNotify, &message, sizeof message, nullptr, 0));
}

// Luhn check. Counting from the rightmost digit, every second digit is doubled, and 9 is
// subtracted when the double has two digits (7 becomes 14, then 5). The digits are summed and the
// sum must end in 0. For "18": 8 + (1 × 2) = 10, which is valid. The input must hold digits only.
bool LuhnValid(const std::u16string& digits) {
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    int d = digits[digits.size() - 1 - i] - u'0';
    if (i % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  return sum % 10 == 0;
}

// The serial is a pure function of the machine id: the same id gives the same serial, and changing
// the last hex digit changes it. Both it and HostSerialNumber are 15 digits that pass the Luhn
// check, as an IMEI does. The host platform offers one line, "Cellular Line", carrying that
// serial, and has no IMSI.
TEST(HostTelephonyTest, SerialNumberIsAStableFifteenDigitImei) {
  const std::u16string a = SerialNumberFromMachineId("4c4c4544004d3010804bb4c04f4e3332");
  EXPECT_EQ(a, SerialNumberFromMachineId("4c4c4544004d3010804bb4c04f4e3332"));
  EXPECT_NE(a, SerialNumberFromMachineId("4c4c4544004d3010804bb4c04f4e3333"));
  for (const std::u16string& serial : {a, HostSerialNumber()}) {
    ASSERT_EQ(serial.size(), 15u);
    EXPECT_EQ(serial.find_first_not_of(u"0123456789"), std::u16string::npos);
    EXPECT_TRUE(LuhnValid(serial));
  }
  TempFolder folder;
  ScopedPlatform scoped(MakeHostPlatform(folder.path()));
  const std::vector<LineDevice> lines = GetLineDevices();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, u"Cellular Line");
  EXPECT_EQ(lines[0].serial_number, HostSerialNumber());
  // Only the first unit is 'x'; seeing '\0' there afterwards shows that the call wrote an empty
  // string and not just returned 0.
  char16_t imsi[20] = {u'x'};
  EXPECT_EQ(PAL_SGetPhoneIMSI(imsi, 20), 0);
  EXPECT_EQ(imsi[0], u'\0');
}

// Each argument reaches /bin/sh as its own argv entry, and "sh" becomes $0. The script exits 7
// only if there are exactly two positional arguments with exactly this text. If the quotes, the
// semicolon or $(x) had been interpreted by a shell, the result would be exit 3 or exit 1.
TEST(ProcessTest, ArgumentsReachTheProgramUnsplitAndUninterpreted) {
  TempFolder folder;
  ScopedPlatform scoped(MakeHostPlatform(folder.path()));
  const std::u16string script =
      u"[ \"$#\" -eq 2 ] && [ \"$1\" = 'two words' ] && [ \"$2\" = '\"q\"; exit 3 $(x)' ] && exit 7; exit 1";
  const ProcessOutcome outcome = CreateProcessW(u"/bin/sh", {u"-c", script, u"sh", u"two words", u"\"q\"; exit 3 $(x)"},
                                                ProcessWait::kWaitForExit);
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.exit_code, 7);
}

// An absolute path that does not exist and a bare name that cannot be found both give started ==
// false, whether or not the caller waits. Bare names such as sh and true are found. A child killed
// by a signal reports 128 plus the signal number, and SIGTERM is 15, so 143.
TEST(ProcessTest, MissingProgramIsNotStartedAndSignalsShowInTheExitCode) {
  TempFolder folder;
  ScopedPlatform scoped(MakeHostPlatform(folder.path()));
  EXPECT_FALSE(CreateProcessW(u"/nonexistent/WebBrowser", {}, ProcessWait::kWaitForExit).started);
  EXPECT_FALSE(CreateProcessW(u"no-such-program-glossa", {}, ProcessWait::kNoWait).started);
  EXPECT_EQ(CreateProcessW(u"sh", {u"-c", u"kill -TERM $$"}, ProcessWait::kWaitForExit).exit_code, 128 + 15);
  EXPECT_TRUE(CreateProcessW(u"true", {}, ProcessWait::kNoWait).started);
}

}  // namespace
}  // namespace glossa
