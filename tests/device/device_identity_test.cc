// The IMEI text, the operator code and the exported IMEI and model query.
#include "device/device_identity.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "device/connect_exports.h"
#include "tests/shell/shell_fixture.h"

namespace glossa {
namespace {

using testing::CapturedDebugOutput;
using testing::ScopedPlatform;
using testing::TempFolder;

// Installs a simulated handset whose telephony reports `state`; returns its captured debug output.
class DeviceIdentityTest : public ::testing::Test {
 protected:
  // Builds a fresh simulated platform on folder_, swaps in fixed telephony and a capturing debug
  // output, and installs it. The returned pointer belongs to the installed platform and stays
  // valid only until the next UsePhone or the end of the test.
  CapturedDebugOutput* UsePhone(TelephonyState state) {
    std::unique_ptr<Platform> platform = MakeSimulatedPlatform(DeviceProfile{}, folder_.path());
    platform->telephony = MakeFixedTelephony(std::move(state));
    auto debug = std::make_unique<CapturedDebugOutput>();
    CapturedDebugOutput* captured = debug.get();
    platform->debug = std::move(debug);
    // The previous ScopedPlatform is destroyed before the new one is built, so the two never live
    // at once.
    scoped_.reset();
    scoped_ = std::make_unique<ScopedPlatform>(std::move(platform));
    return captured;
  }

  // Declared before scoped_, so it is destroyed after it: the folder outlives the platform made on
  // its path.
  TempFolder folder_;
  std::unique_ptr<ScopedPlatform> scoped_;
};

// The serial of the first line named exactly "Cellular Line" is kept, digits only:
// "35-209900-176148-1" gives the 15 digits "352099001761481".
TEST_F(DeviceIdentityTest, ImeiTextKeepsTheDigitsOfTheExactlyNamedLine) {
  struct Case {
    const char* name;
    std::vector<LineDevice> lines;
    std::u16string imei;
  };
  // 100 digits, enough to run past the 64-character cap.
  const std::u16string digits100(100, u'7');
  const Case cases[] = {
      {"dashes between groups", {{u"Cellular Line", u"35-209900-176148-1"}}, u"352099001761481"},
      {"other letter case", {{u"cellular line", u"35-209900-176148-1"}}, u""},
      {"no lines", {}, u""},
      {"empty serial", {{u"Cellular Line", u""}}, u""},
      {"first exact match wins",
       {{u"Voice Line", u"111"}, {u"Cellular Line", u"222"}, {u"Cellular Line", u"333"}},
       u"222"},
      // The one-byte copy ends after a byte that is 0 or negative as a signed 8-bit number...
      {"low byte zero ends it", {{u"Cellular Line", u"35\u4E0099"}}, u"35"},
      {"negative low byte ends it", {{u"Cellular Line", u"35\u00E999"}}, u"35"},
      // ...and otherwise keeps only the low byte, which may itself be a digit.
      {"low byte of a wide character", {{u"Cellular Line", u"35\u01319"}}, u"3519"},
      {"at most 64 characters", {{u"Cellular Line", digits100}}, std::u16string(64, u'7')},
      {"letters and spaces dropped", {{u"Cellular Line", u"IMEI: 35 2099"}}, u"352099"},
  };
  for (const Case& c : cases) {
    // Only the lines are set; the other three telephony fields stay empty.
    UsePhone(TelephonyState{c.lines, std::nullopt, std::nullopt, std::nullopt});
    // The identity is read again for each case, because each UsePhone installs a new platform.
    ReadDeviceIdentity();
    EXPECT_EQ(ImeiText(), c.imei) << c.name;
  }
}

// The first five IMSI digits as a number; a shorter IMSI is taken whole ("460" gives 460), and a
// missing or empty one gives 0.
TEST_F(DeviceIdentityTest, OperatorIdentifierIsTheFirstFiveImsiDigits) {
  struct Case {
    std::optional<std::u16string> imsi;
    uint32_t id;
  };
  const Case cases[] = {
      {u"460001234567890", 46000}, {u"310260000000000", 31026}, {u"460", 460}, {std::nullopt, 0}, {u"", 0},
  };
  for (const Case& c : cases) {
    CapturedDebugOutput* debug = UsePhone(TelephonyState{{}, std::nullopt, c.imsi, std::nullopt});
    // A sentinel: each case expects it to be overwritten, 0 included, so the output is written
    // every time.
    uint32_t id = 12345678;
    EXPECT_EQ(Dial_GetOperatorIdentifier(&id), 1);
    EXPECT_EQ(id, c.id);
    // Exactly one debug line per call, with the value in decimal and a CRLF ending.
    EXPECT_EQ(debug->texts(), std::vector<std::string>{"PlatformApi::Dial_GetOperatorIdentifier::lpdwSubId=" +
                                                       std::to_string(c.id) + "\r\n"});
  }
  CapturedDebugOutput* debug = UsePhone(TelephonyState{{}, std::nullopt, u"46000", std::nullopt});
  // A null output pointer gives 3 and its own debug line.
  EXPECT_EQ(Dial_GetOperatorIdentifier(nullptr), 3);
  EXPECT_EQ(debug->texts(), std::vector<std::string>{"PlatformApi::Dial_GetOperatorIdentifier::lpdwSubId is null\r\n"});
}

// Both buffers start as 80 '#' units, and every unit at or past the given length must still be
// '#'. For {18, 11}, the IMEI needs 19 units, so its buffer gets an empty string while the model
// fits, and the result, set by the model, is 1.
TEST_F(DeviceIdentityTest, ExportedQueryNeverWritesPastTheGivenLengths) {
  const std::u16string imei = u"35-209900-176148-1";  // 18 characters: needs 19 units
  const std::u16string model = u"GL-100 Pro";         // 10 characters: needs 11 units
  UsePhone(TelephonyState{{}, imei, std::nullopt, model});
  struct Case {
    int32_t imei_len;
    int32_t model_len;
    int32_t result;  // decided by the model, the last copy made
    bool imei_fits;
  };
  const Case cases[] = {
      {19, 11, 1, true}, {64, 64, 1, true}, {18, 11, 1, false}, {19, 10, 3, true},
      {1, 1, 3, false},  {0, 0, 3, false},  {-4, 11, 1, false},
  };
  constexpr char16_t kGuard = u'#';
  for (const Case& c : cases) {
    std::vector<char16_t> imei_buffer(80, kGuard);
    std::vector<char16_t> model_buffer(80, kGuard);
    EXPECT_EQ(Dial_GetImeiSerialNumber2(0, imei_buffer.data(), c.imei_len, model_buffer.data(), c.model_len), c.result)
        << c.imei_len << "/" << c.model_len;
    // A negative length is treated as no room at all: the whole buffer must stay untouched.
    const size_t imei_limit = static_cast<size_t>(std::max(c.imei_len, 0));
    const size_t model_limit = static_cast<size_t>(std::max(c.model_len, 0));
    EXPECT_TRUE(
        std::all_of(imei_buffer.begin() + imei_limit, imei_buffer.end(), [](char16_t u) { return u == kGuard; }));
    EXPECT_TRUE(
        std::all_of(model_buffer.begin() + model_limit, model_buffer.end(), [](char16_t u) { return u == kGuard; }));
    // With no room, not even a terminator is written, so the first unit is still '#' and there is
    // no string to read.
    if (imei_limit > 0) {
      EXPECT_EQ(std::u16string(imei_buffer.data()), c.imei_fits ? imei : u"") << c.imei_len;
    }
  }
}

// The result follows the last copy asked for: the model when its buffer is given, else the IMEI,
// else 3. An absent IMEI with a present model still gives 1, because the model copy comes last.
TEST_F(DeviceIdentityTest, ExportedQueryResultFollowsTheLastCallMade) {
  struct Case {
    std::optional<std::u16string> imei;
    std::optional<std::u16string> model;
    bool give_imei;
    bool give_model;
    int32_t result;
  };
  const Case cases[] = {
      {u"35", u"GL-100", false, false, 3},       {u"35", u"GL-100", true, false, 1},
      {std::nullopt, u"GL-100", true, false, 3}, {std::nullopt, u"GL-100", true, true, 1},
      {u"35", std::nullopt, true, true, 3},      {u"35", std::nullopt, false, true, 3},
  };
  for (const Case& c : cases) {
    UsePhone(TelephonyState{{}, c.imei, std::nullopt, c.model});
    // 32 units hold either string with its terminator.
    char16_t imei[32];
    char16_t model[32];
    EXPECT_EQ(Dial_GetImeiSerialNumber2(0, c.give_imei ? imei : nullptr, 32, c.give_model ? model : nullptr, 32),
              c.result);
  }
}

}  // namespace
}  // namespace glossa
