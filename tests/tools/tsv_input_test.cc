/*
 * Checks that ReadTsv turns a file of headword<TAB>definition lines into records, passing over
 * blank lines and carriage returns, and that each refusal starts with the file path and line
 * number as path:line: reason. Each case writes its content to a fresh temporary file and reads it
 * into a fresh TsvInput. The second test checks that TsvInput.lines keeps the source line of every
 * record, so later errors can point back into the file.
 */
#include "tools/lxd_build/tsv_input.h"

#include <gtest/gtest.h>

#include "tests/dict/lxd_fixture.h"

namespace glossa::lxd_build {
namespace {

TEST(ReadTsvTest, ReadsRecordsAndNamesTheLineOfEveryMalformedOne) {
  const struct {
    const char* name;
    std::string content;
    // The text expected right after the path; the message may go on past it.
    const char* error;  // nullptr: accepted
    size_t records;
  } cases[] = {
      {"plain", "apple\t/`Apl/\\n苹果\nbook\t书\n", nullptr, 2},
      {"blank lines and CRLF", "apple\tx\r\n\n\nbook\ty\r\n", nullptr, 2},
      {"empty definition", "apple\t\n", nullptr, 1},
      {"no tab", "apple\tx\nbook y\n", ":2: expected headword<TAB>definition", 0},
      {"two tabs", "apple\tx\ty\n", ":1: more than one tab", 0},
      {"empty headword", "\tx\n", ":1: empty headword", 0},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    const std::string path = dir.File("en.tsv");
    testing::WriteFileBytes(path, c.content);
    TsvInput input;
    std::string error;
    const bool ok = ReadTsv(path, &input, &error);
    EXPECT_EQ(ok, c.error == nullptr) << c.name;
    if (c.error != nullptr) {
      EXPECT_EQ(error.rfind(path + c.error, 0), 0u) << c.name << ": " << error;
    } else {
      EXPECT_EQ(input.records.size(), c.records) << c.name;
    }
  }
  TsvInput input;
  std::string error;
  // The directory does not exist, so opening fails before any line is read, and the error still
  // names the path.
  EXPECT_FALSE(ReadTsv("/nonexistent/en.tsv", &input, &error));
  EXPECT_NE(error.find("/nonexistent/en.tsv: cannot open"), std::string::npos);
}

TEST(ReadTsvTest, KeepsLineNumbersForTheWriterErrors) {
  testing::TempDir dir;
  const std::string path = dir.File("en.tsv");
  testing::WriteFileBytes(path, "\napple\tx\n\nbook\ty\r\n");
  TsvInput input;
  std::string error;
  ASSERT_TRUE(ReadTsv(path, &input, &error));
  EXPECT_EQ(input.lines, (std::vector<size_t>{2, 4}));
  // The trailing \r of the CRLF line is not part of the definition.
  EXPECT_EQ(input.records[1].definition, "y");
}

}  // namespace
}  // namespace glossa::lxd_build
