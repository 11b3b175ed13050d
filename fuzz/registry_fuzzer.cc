// libFuzzer target: any bytes as "registry.json", read by the file registry, changed and written
// back; and as a document for the registry's JSON form, which must survive its own round trip.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/fuzz_scratch.h"
#include "platform/bounded_json.h"
#include "platform/registry.h"

namespace fuzz = glossa::fuzz;
using glossa::RegistryValue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::json json;
  std::string field, message;
  glossa::RegistryData parsed;
  // Only text that passes the depth bound and reads as registry data is round-tripped: its JSON
  // form, read again, must give identical JSON.
  if (glossa::ParseBoundedJson(text, &json, &message) && parsed.FromJson(json, &field, &message)) {
    glossa::RegistryData again;
    if (!again.FromJson(parsed.ToJson(), &field, &message) || again.ToJson() != parsed.ToJson()) {
      fuzz::Fail("the registry's JSON form does not read back as written");
    }
  }

  const std::string path = fuzz::ScratchFolder() + "registry.json";
  std::error_code ignored;
  // A "registry.json.damaged" entry left by an earlier input is cleared first, so every run starts
  // from the same scratch folder.
  std::filesystem::remove_all(path + ".damaged", ignored);
  fuzz::WriteScratchFile("registry.json", data, size);
  {
    std::unique_ptr<glossa::Registry> registry = glossa::MakeFileRegistry(path);
    registry->Get(glossa::HKEY_LOCAL_MACHINE, u"Ident", u"Name");
    registry->Get(glossa::HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume");
    if (!registry->Set(glossa::HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", 3u)) {
      fuzz::Fail("a value could not be stored");
    }
  }
  // A new registry reads the file again, and names given in lower case must still find the stored
  // 3, so lookups must ignore case.
  if (glossa::MakeFileRegistry(path)->Get(glossa::HKEY_CURRENT_USER, u"controlpanel\\volume", u"usrvolume") !=
      RegistryValue(3u)) {
    fuzz::Fail("a stored value was lost");
  }
  return 0;
}
