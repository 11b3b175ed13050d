// The registry stand-in: string and DWORD values by hive, key path and value name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace glossa {

enum class RegistryHive { kLocalMachine, kCurrentUser };

inline constexpr RegistryHive HKEY_LOCAL_MACHINE = RegistryHive::kLocalMachine;
inline constexpr RegistryHive HKEY_CURRENT_USER = RegistryHive::kCurrentUser;

// A value: a UTF-16 string (REG_SZ) or a 32-bit number (REG_DWORD).
using RegistryValue = std::variant<std::u16string, uint32_t>;

// The values of both hives. Key paths use "\" between their parts ("ControlPanel\Volume"); key
// paths and value names compare ignoring case, as the handset's registry does, and keep the
// spelling they were first stored with.
//
// JSON form: {"HKLM": {"Ident": {"Name": "Handset"}}, "HKCU": {"ControlPanel\\Volume":
// {"UsrVolume": 3}}}: a JSON string is a string value, a whole number 0..4294967295 a DWORD.
class RegistryData {
 public:
  // The value, or nothing when the key or the value does not exist.
  std::optional<RegistryValue> Get(RegistryHive hive, std::u16string_view key, std::u16string_view name) const;
  // Creates the key when needed and replaces any value of the same name, whatever its type.
  void Set(RegistryHive hive, std::u16string_view key, std::u16string_view name, RegistryValue value);

  nlohmann::json ToJson() const;
  // Replaces the contents with `json`. On a malformed document returns false, leaves the contents
  // unchanged, sets `*error_field` to the offending member's path ("HKLM.Ident.Name"; empty for
  // the document itself) and `*error_message` to what was expected there.
  bool FromJson(const nlohmann::json& json, std::string* error_field, std::string* error_message);

 private:
  struct Key {
    std::u16string path;                                                        // as first stored
    std::map<std::u16string, std::pair<std::u16string, RegistryValue>> values;  // lower name -> name, value
  };
  // Indexed by hive, then by the lower-cased key path.
  std::map<std::u16string, Key> hives_[2];
};

// The registry service. Implementations are safe to call from any thread.
class Registry {
 public:
  virtual ~Registry() = default;
  virtual std::optional<RegistryValue> Get(RegistryHive hive, std::u16string_view key, std::u16string_view name) = 0;
  // Returns false when the value could not be stored (the file could not be written).
  virtual bool Set(RegistryHive hive, std::u16string_view key, std::u16string_view name, RegistryValue value) = 0;
};

// A registry held in memory only, starting with `seed` (a simulated handset's profile values).
std::unique_ptr<Registry> MakeMemoryRegistry(RegistryData seed);

// A registry kept in the JSON file `path` (the host's "registry.json" in the program folder). The
// file is read at the first access; a missing file is an empty registry. Each Set rewrites the
// whole file atomically. A file that is not a valid registry document reads as empty and, before
// the first Set replaces it, is kept beside it as `path` + ".damaged" so its contents are not lost.
std::unique_ptr<Registry> MakeFileRegistry(std::string path);

}  // namespace glossa
