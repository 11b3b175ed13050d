// The handset services: USB function, host serial number and process start.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/shell/shell_fixture.h"

namespace glossa {
namespace {

using testing::ScopedPlatform;
using testing::TempFolder;

TEST(UsbFunctionTest, SimulatedModesAnswerTheQueryAsTheHandsetWould) {
  struct Case {
    UsbMode mode;
    bool exists;
    bool query_ok;
    uint32_t answer;
  };
  // An absent device fails both checks. A query that fails writes nothing, and a working query
  // answers 1 when not lent and 0 when lent to a host.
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
    // The 77 preset shows whether a failing query left the output alone.
    uint32_t answer = 77;
    EXPECT_EQ(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &answer, sizeof answer), c.query_ok);
    EXPECT_EQ(answer, c.query_ok ? c.answer : 77u);
    // A 2-byte output cannot hold the answer.
    EXPECT_FALSE(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &answer, 2));
  }
}

TEST(UsbFunctionTest, LendingToAHostAnnouncesTheRegisteredMessage) {
  TempFolder folder;
  ScopedPlatform scoped(MakeSimulatedPlatform(DeviceProfile{}, folder.path()));
  UsbFunctionDriver& usb = *CurrentPlatform().usb;
  std::vector<uint32_t> announced;
  usb.set_on_lent_to_host([&](uint32_t message) { announced.push_back(message); });

  // Lending announces nothing until a message has been registered, and reports false.
  EXPECT_FALSE(usb.SimulateLentToHost());  // nothing registered yet: no announcement
  const uint32_t message = 0xC123;
  // Registering the message goes through the same control call, with the message as the input
  // buffer and no output.
  EXPECT_TRUE(UsbFunctionIoControl(kIoctlUsbRegisterNotify, &message, sizeof message, nullptr, 0));
  EXPECT_TRUE(usb.SimulateLentToHost());
  // The callback receives exactly the registered message, once. Afterwards the query reports lent
  // (0).
  EXPECT_EQ(announced, std::vector<uint32_t>{0xC123});
  uint32_t answer = 1;
  EXPECT_TRUE(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &answer, sizeof answer));
  EXPECT_EQ(answer, 0u);
}

TEST(UsbFunctionTest, HostHasNoDevice) {
  TempFolder folder;
  ScopedPlatform scoped(MakeHostPlatform(folder.path()));
  const uint32_t message = 0xC123;
  uint32_t answer = 0;
  EXPECT_FALSE(UsbFunctionDeviceExists());
  EXPECT_FALSE(UsbFunctionIoControl(kIoctlUsbQueryLentToHost, nullptr, 0, &answer, sizeof answer));
  EXPECT_FALSE(UsbFunctionIoControl(kIoctlUsbRegisterNotify, &message, sizeof message, nullptr, 0));
}

// The Luhn check: from the right, every second digit is doubled, with 9 taken off when the result
// is above 9. For "18" that gives 8 + 2 = 10, which is valid.
bool LuhnValid(const std::u16string& digits) {
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    int d = digits[digits.size() - 1 - i] - u'0';
    if (i % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  return sum % 10 == 0;
}

TEST(HostTelephonyTest, SerialNumberIsAStableFifteenDigitImei) {
  // The same machine id always gives the same serial, and changing its last character changes the
  // serial.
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
  // The host platform reports a single line, and its serial is the host serial number.
  const std::vector<LineDevice> lines = GetLineDevices();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, u"Cellular Line");
  EXPECT_EQ(lines[0].serial_number, HostSerialNumber());
  // The host has no SIM, so the call returns 0 and empties the buffer it was given; the 'x' preset
  // shows this.
  char16_t imsi[20] = {u'x'};
  EXPECT_EQ(PAL_SGetPhoneIMSI(imsi, 20), 0);
  EXPECT_EQ(imsi[0], u'\0');
}

TEST(ProcessTest, ArgumentsReachTheProgramUnsplitAndUninterpreted) {
  TempFolder folder;
  ScopedPlatform scoped(MakeHostPlatform(folder.path()));
  // With "sh" as $0, the script exits 7 only if it gets exactly two arguments equal to the given
  // strings. The second argument holds quotes, a semicolon, "exit 3" and $(x), so any shell
  // splitting or interpretation would give 1 or 3 instead.
  const std::u16string script =
      u"[ \"$#\" -eq 2 ] && [ \"$1\" = 'two words' ] && [ \"$2\" = '\"q\"; exit 3 $(x)' ] && exit 7; exit 1";
  const ProcessOutcome outcome = CreateProcessW(u"/bin/sh", {u"-c", script, u"sh", u"two words", u"\"q\"; exit 3 $(x)"},
                                                ProcessWait::kWaitForExit);
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.exit_code, 7);
}

TEST(ProcessTest, MissingProgramIsNotStartedAndSignalsShowInTheExitCode) {
  TempFolder folder;
  ScopedPlatform scoped(MakeHostPlatform(folder.path()));
  EXPECT_FALSE(CreateProcessW(u"/nonexistent/WebBrowser", {}, ProcessWait::kWaitForExit).started);
  // A bare name is looked up like "sh" and "true", and a name that cannot be found is reported as
  // not started even with kNoWait.
  EXPECT_FALSE(CreateProcessW(u"no-such-program-glossa", {}, ProcessWait::kNoWait).started);
  // A process ended by a signal reports 128 plus the signal number; TERM is 15, giving 143.
  EXPECT_EQ(CreateProcessW(u"sh", {u"-c", u"kill -TERM $$"}, ProcessWait::kWaitForExit).exit_code, 128 + 15);
  EXPECT_TRUE(CreateProcessW(u"true", {}, ProcessWait::kNoWait).started);
}

}  // namespace
}  // namespace glossa
