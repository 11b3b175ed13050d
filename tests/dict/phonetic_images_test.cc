#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "dict/entry_render.h"

namespace glossa {
namespace {

// The build renders images for the characters listed in this script, and the pages refer to an
// image for every character HasPhoneticImage accepts; a character in one list only is either a
// broken image on the page or a transcription character silently dropped.
std::set<int> ScriptCodePoints() {
  // The source folder comes from the build, since __FILE__ may be relative (compiler caches make it so).
  const std::filesystem::path script =
      std::filesystem::path(GLOSSA_SOURCE_DIR) / "tools/phonetic_images/make_phonetic_images.sh";
  std::ifstream in(script);
  EXPECT_TRUE(in) << "cannot read " << script;
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();

  const size_t open = source.find("\ncodepoints=(");
  const size_t close = source.find("\n)", open);
  EXPECT_NE(open, std::string::npos);
  EXPECT_NE(close, std::string::npos);
  if (open == std::string::npos || close == std::string::npos) return {};
  const std::string list = source.substr(open, close - open);

  std::set<int> points;
  const std::regex hex("0x([0-9A-Fa-f]+)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), hex); it != std::sregex_iterator(); ++it) {
    points.insert(std::stoi((*it)[1].str(), nullptr, 16));
  }
  return points;
}

TEST(PhoneticImagesTest, ScriptRendersExactlyTheCharactersThePagesUse) {
  std::set<int> accepted;
  for (int c = 0; c <= 0xFFFF; ++c) {
    if (HasPhoneticImage(static_cast<char16_t>(c))) accepted.insert(c);
  }
  const std::set<int> listed = ScriptCodePoints();
  std::set<int> only_listed, only_accepted;
  std::set_difference(listed.begin(), listed.end(), accepted.begin(), accepted.end(),
                      std::inserter(only_listed, only_listed.end()));
  std::set_difference(accepted.begin(), accepted.end(), listed.begin(), listed.end(),
                      std::inserter(only_accepted, only_accepted.end()));
  EXPECT_TRUE(only_listed.empty()) << "rendered but never shown: " << testing::PrintToString(only_listed);
  EXPECT_TRUE(only_accepted.empty()) << "shown without an image: " << testing::PrintToString(only_accepted);
}

}  // namespace
}  // namespace glossa
