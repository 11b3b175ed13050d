// The registry stand-in in memory and in a JSON file.
#include "platform/registry.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/atomic_file.h"
#include "platform/bounded_json.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace glossa {
namespace {

// The order matches HiveIndex, so kHiveNames[HiveIndex(h)] is the JSON member name of hive h.
constexpr const char* kHiveNames[2] = {"HKLM", "HKCU"};

// A few hundred values at most; a larger file is not one this program wrote.
constexpr size_t kMaxRegistryFileBytes = 16u << 20;

// Any hive other than kLocalMachine maps to index 1.
size_t HiveIndex(RegistryHive hive) { return hive == RegistryHive::kLocalMachine ? 0 : 1; }

}  // namespace

std::optional<RegistryValue> RegistryData::Get(RegistryHive hive, std::u16string_view key,
                                               std::u16string_view name) const {
  const auto& keys = hives_[HiveIndex(hive)];
  // Both lookups use lower-cased text, so "Ident" and "IDENT" find the same key. The stored
  // spelling is used only for output.
  const auto k = keys.find(ToLowerSimple(key));
  if (k == keys.end()) return std::nullopt;
  const auto v = k->second.values.find(ToLowerSimple(name));
  if (v == k->second.values.end()) return std::nullopt;
  return v->second.second;
}

void RegistryData::Set(RegistryHive hive, std::u16string_view key, std::u16string_view name, RegistryValue value) {
  // operator[] creates the key on first use, and its path is set only then. A later Set spelled
  // "ident" therefore keeps "Ident".
  Key& k = hives_[HiveIndex(hive)][ToLowerSimple(key)];
  if (k.path.empty()) k.path = key;
  // When the value already exists, try_emplace keeps the first spelling of the name and only the
  // value is replaced, whatever either type is.
  auto [it, inserted] = k.values.try_emplace(ToLowerSimple(name), std::u16string(name), value);
  if (!inserted) it->second.second = std::move(value);
}

nlohmann::json RegistryData::ToJson() const {
  nlohmann::json json = nlohmann::json::object();
  for (size_t h = 0; h < 2; ++h) {
    // Empty hives are left out, so an empty registry serialises as {}.
    if (hives_[h].empty()) continue;
    nlohmann::json& hive = json[kHiveNames[h]];
    hive = nlohmann::json::object();
    for (const auto& [lower, key] : hives_[h]) {
      // Each key appears once under its first-stored spelling, because spellings that differ only
      // in case share one entry.
      nlohmann::json& values = hive[Utf16ToUtf8(key.path)];
      values = nlohmann::json::object();
      for (const auto& [lower_name, named] : key.values) {
        const RegistryValue& value = named.second;
        if (const auto* text = std::get_if<std::u16string>(&value)) {
          values[Utf16ToUtf8(named.first)] = Utf16ToUtf8(*text);
        } else {
          values[Utf16ToUtf8(named.first)] = std::get<uint32_t>(value);
        }
      }
    }
  }
  return json;
}

bool RegistryData::FromJson(const nlohmann::json& json, std::string* error_field, std::string* error_message) {
  auto fail = [&](std::string field, const char* message) {
    *error_field = std::move(field);
    *error_message = message;
    return false;
  };
  if (!json.is_object()) return fail("", "expected an object with \"HKLM\" and \"HKCU\"");
  // Values go into a fresh object that replaces *this only after the whole document has passed, so
  // a failure at any member leaves the contents as they were.
  RegistryData parsed;
  for (const auto& [hive_name, keys] : json.items()) {
    RegistryHive hive;
    // Hive names must match exactly, unlike key paths and value names.
    if (hive_name == kHiveNames[0]) {
      hive = RegistryHive::kLocalMachine;
    } else if (hive_name == kHiveNames[1]) {
      hive = RegistryHive::kCurrentUser;
    } else {
      return fail(hive_name, "unknown hive (expected \"HKLM\" or \"HKCU\")");
    }
    if (!keys.is_object()) return fail(hive_name, "expected an object of keys");
    for (const auto& [key_path, values] : keys.items()) {
      // Error paths are joined with "."; for example, member "Name" of key "Ident" in HKLM is
      // reported as "HKLM.Ident.Name".
      const std::string key_field = hive_name + "." + key_path;
      if (key_path.empty() || !values.is_object()) {
        return fail(key_field, "expected a non-empty key path holding an object of values");
      }
      for (const auto& [name, value] : values.items()) {
        if (value.is_string()) {
          // Two JSON members that differ only in case land in one entry: the one iterated later
          // sets the value, and the first spelling stays.
          parsed.Set(hive, Utf8ToUtf16(key_path), Utf8ToUtf16(name), Utf8ToUtf16(value.get<std::string>()));
        } else if (value.is_number_unsigned() && value.get<uint64_t>() <= 0xFFFFFFFFu) {
          parsed.Set(hive, Utf8ToUtf16(key_path), Utf8ToUtf16(name), static_cast<uint32_t>(value.get<uint64_t>()));
        } else {
          return fail(key_field + "." + name, "expected a string or a whole number 0..4294967295");
        }
      }
    }
  }
  *this = std::move(parsed);
  return true;
}

namespace {

class MemoryRegistry : public Registry {
 public:
  // Nothing is persisted, so Set always succeeds.
  explicit MemoryRegistry(RegistryData seed) : data_(std::move(seed)) {}

  std::optional<RegistryValue> Get(RegistryHive hive, std::u16string_view key, std::u16string_view name) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return data_.Get(hive, key, name);
  }

  bool Set(RegistryHive hive, std::u16string_view key, std::u16string_view name, RegistryValue value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    data_.Set(hive, key, name, std::move(value));
    return true;
  }

 private:
  std::mutex mutex_;
  RegistryData data_;  // guarded by mutex_
};

class FileRegistry : public Registry {
 public:
  explicit FileRegistry(std::string path) : path_(std::move(path)) {}

  std::optional<RegistryValue> Get(RegistryHive hive, std::u16string_view key, std::u16string_view name) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The file is read under the lock at the first Get or Set, not at construction, so creating
    // the registry touches no file.
    LoadOnce();
    return data_.Get(hive, key, name);
  }

  bool Set(RegistryHive hive, std::u16string_view key, std::u16string_view name, RegistryValue value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadOnce();
    if (damaged_) {
      // Keep the unreadable file for whoever wants to repair it; its values are not ours to drop.
      if (std::rename(path_.c_str(), (path_ + ".damaged").c_str()) != 0) return false;
      damaged_ = false;
    }
    // The change is made on a copy and adopted only after the file has been replaced, so a failed
    // write leaves memory matching the file on disk.
    RegistryData updated = data_;
    updated.Set(hive, key, name, std::move(value));
    // Every value is rewritten each time, as two-space indented JSON ending in a newline.
    const std::string text = updated.ToJson().dump(2) + "\n";
    if (!ReplaceFileAtomically(path_, text.data(), text.size())) return false;
    data_ = std::move(updated);
    return true;
  }

 private:
  void LoadOnce() {
    // Set before reading, so a failed load is never retried; the contents stay as loaded for the
    // rest of the run.
    if (loaded_) return;
    loaded_ = true;
    std::string text;
    const WholeFileError read = ReadWholeFile(path_, kMaxRegistryFileBytes, &text);
    // A missing file is an empty registry and is not marked damaged.
    if (read == WholeFileError::kMissing) return;
    // Anything else that is not a registry document (a folder, a huge file, deep nesting) is kept
    // aside by the first Set, as a malformed document is.
    nlohmann::json json;
    std::string field, message;
    // FromJson leaves data_ untouched on failure, so a damaged file reads as empty.
    if (read != WholeFileError::kNone || !ParseBoundedJson(text, &json, &message) ||
        !data_.FromJson(json, &field, &message)) {
      damaged_ = true;
    }
  }

  const std::string path_;
  std::mutex mutex_;
  // True once a load has been attempted, whatever its result.
  bool loaded_ = false;   // guarded by mutex_
  // True from a failed load until a Set has moved the file aside.
  bool damaged_ = false;  // guarded by mutex_
  RegistryData data_;     // guarded by mutex_
};

}  // namespace

std::unique_ptr<Registry> MakeMemoryRegistry(RegistryData seed) {
  return std::make_unique<MemoryRegistry>(std::move(seed));
}

std::unique_ptr<Registry> MakeFileRegistry(std::string path) { return std::make_unique<FileRegistry>(std::move(path)); }

}  // namespace glossa
