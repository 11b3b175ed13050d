// libFuzzer target: any bytes as a device profile, parsed and made into a simulated handset as
// glossa --device does.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_scratch.h"
#include "platform/device_profile.h"
#include "platform/platform.h"

namespace fuzz = glossa::fuzz;

// Each input is read as profile text; a refusal must carry an error, and an accepted profile must
// build a working simulated handset.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  glossa::DeviceProfile profile;
  std::string error;
  if (!glossa::ParseDeviceProfile(text, "fuzz.json", &profile, &error)) {
    // rfind with position 0 is a prefix test, so any error that does not begin with the given file
    // name and ": " is kept as a crash.
    if (error.rfind("fuzz.json: ", 0) != 0) fuzz::Fail("an error that does not name the file");
    return 0;
  }
  std::unique_ptr<glossa::Platform> platform = glossa::MakeSimulatedPlatform(profile, fuzz::ScratchFolder());
  // Dumping the handset's interface, route and dial-outcome tables and the profile's registry
  // makes every parsed part of the profile be serialised.
  const std::string dumped = platform->profile->network_interfaces.dump() + platform->profile->routes.dump() +
                             platform->profile->ras_dial_outcomes.dump() + profile.registry.ToJson().dump();
  // nlohmann's dump never returns an empty string ("null" at the least), so this test only
  // consumes the result.
  if (dumped.empty()) fuzz::Fail("unreachable");
  return 0;
}
