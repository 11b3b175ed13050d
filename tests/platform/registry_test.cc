// The registry stand-in: in memory, in its JSON file, and damaged files.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "tests/shell/shell_fixture.h"

namespace glossa {
namespace {

using testing::ScopedPlatform;
using testing::TempFolder;

using testing::ReadWholeFile;

void WriteWholeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(RegistryTest, FileRegistryKeepsValuesAcrossRunsAndIgnoresCase) {
  TempFolder folder;
  const std::string path = folder.path() + "registry.json";
  {
    // This registry is destroyed at the closing brace, before the same file is opened again.
    std::unique_ptr<Registry> registry = MakeFileRegistry(path);
    EXPECT_EQ(registry->Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), std::nullopt);
    EXPECT_TRUE(registry->Set(HKEY_LOCAL_MACHINE, u"Ident", u"Name", u"机器 1"));
    // 4000000000 is above the largest signed 32-bit value, so it must survive the file as an
    // unsigned number.
    EXPECT_TRUE(registry->Set(HKEY_LOCAL_MACHINE, u"DialParameter", u"gprsSendDataCount", 4000000000u));
    EXPECT_TRUE(registry->Set(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", 100u));
    // Key and value names match without regard to case, so this overwrites the 100 stored just
    // before.
    EXPECT_TRUE(registry->Set(HKEY_CURRENT_USER, u"controlpanel\\VOLUME", u"usrvolume", 40u));
  }
  std::unique_ptr<Registry> reopened = MakeFileRegistry(path);
  EXPECT_EQ(reopened->Get(HKEY_LOCAL_MACHINE, u"IDENT", u"name"), RegistryValue(u"机器 1"));
  EXPECT_EQ(reopened->Get(HKEY_LOCAL_MACHINE, u"DialParameter", u"gprsSendDataCount"), RegistryValue(4000000000u));
  EXPECT_EQ(reopened->Get(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume"), RegistryValue(40u));
  // Hives are kept apart: the same key under HKCU finds nothing.
  EXPECT_EQ(reopened->Get(HKEY_CURRENT_USER, u"Ident", u"Name"), std::nullopt);  // the other hive
  // The first spelling of a key stays the stored one.
  EXPECT_NE(ReadWholeFile(path).find("\"ControlPanel\\\\Volume\""), std::string::npos);
}

TEST(RegistryTest, UnreadableRegistryFileIsKeptAsideBeforeItIsReplaced) {
  TempFolder folder;
  const std::string path = folder.path() + "registry.json";
  // A JSON document cut off in the middle.
  WriteWholeFile(path, "{\"HKLM\": {\"Ident\": ");
  std::unique_ptr<Registry> registry = MakeFileRegistry(path);
  EXPECT_EQ(registry->Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), std::nullopt);
  EXPECT_TRUE(registry->Set(HKEY_LOCAL_MACHINE, u"Ident", u"Name", u"New"));
  // The unreadable text is moved to registry.json.damaged word for word, and the new value goes
  // into a fresh file.
  EXPECT_EQ(ReadWholeFile(path + ".damaged"), "{\"HKLM\": {\"Ident\": ");
  EXPECT_EQ(MakeFileRegistry(path)->Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), RegistryValue(u"New"));
}

TEST(RegistryTest, RegistryFilesThatAreNoDocumentAreKeptAsideAsDamagedOnes) {
  TempFolder folder;
  const std::string path = folder.path() + "registry.json";
  // 100000 levels of arrays are refused the same way as in device profiles and handled as a
  // damaged file.
  const std::string deep = "{\"HKLM\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const bool is_folder : {false, true}) {
    if (is_folder) {
      // The second pass puts a folder where the file should be.
      std::filesystem::create_directory(path);
    } else {
      WriteWholeFile(path, deep);
    }
    std::unique_ptr<Registry> registry = MakeFileRegistry(path);
    EXPECT_EQ(registry->Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), std::nullopt);
    EXPECT_TRUE(registry->Set(HKEY_LOCAL_MACHINE, u"Ident", u"Name", u"New"));
    EXPECT_EQ(MakeFileRegistry(path)->Get(HKEY_LOCAL_MACHINE, u"Ident", u"Name"), RegistryValue(u"New"));
    // The damaged copy keeps its kind: a folder stays a folder.
    EXPECT_EQ(std::filesystem::is_directory(path + ".damaged"), is_folder);
    // The cleanup lets the second pass make its folder at the path where the first pass wrote a
    // new file.
    std::filesystem::remove_all(path + ".damaged");
    std::filesystem::remove(path);
  }
}

TEST(RegistryTest, ReadsOfTheWrongTypeFail) {
  TempFolder folder;
  DeviceProfile profile;
  // The value is stored as a number.
  profile.registry.Set(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", 3u);
  ScopedPlatform scoped(MakeSimulatedPlatform(profile, folder.path()));
  std::u16string text = u"kept";
  uint32_t number = 0;
  // Reading a number as a string fails and leaves the output unchanged.
  EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", &text));
  EXPECT_EQ(text, u"kept");
  EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", &number));
  EXPECT_EQ(number, 3u);
  // Writing a string replaces both the value and its type, so a number read now fails.
  EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", u"loud"));
  EXPECT_FALSE(RegReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Volume", u"UsrVolume", &number));
}

}  // namespace
}  // namespace glossa
