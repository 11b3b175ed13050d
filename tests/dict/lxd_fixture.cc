// Temporary folders and fixture dictionaries for the tests.
#include "tests/dict/lxd_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace glossa::testing {

TempDir::TempDir() {
  // mkdtemp fills in the six X characters inside pattern's own buffer and creates the folder,
  // returning that buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "glossa-test-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing inside the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string WriteFixture(const TempDir& dir, const std::vector<DictRecord>& english,
                         const std::vector<DictRecord>& chinese, size_t block_bytes, const std::string& name) {
  const std::string path = dir.File(name);
  LxdWriteError error;
  LxdWriterOptions options;
  options.block_bytes = block_bytes;
  // EXPECT rather than ASSERT, so a refused write fails the test but the path is still returned.
  EXPECT_TRUE(WriteLxdFile(path, english, chinese, options, &error)) << error.message;
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream flushes and closes at the end of the statement, so the file is complete
  // before the next line.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Patch(std::string* bytes, size_t offset, const std::string& text) { bytes->replace(offset, text.size(), text); }

}  // namespace glossa::testing
