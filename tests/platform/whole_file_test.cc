// Bounded whole-file reads: what is refused, and that nothing is ever cut short.
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace glossa {
namespace {

// Each process gets its own folder, named by its process id, and TearDown removes it with
// everything written into it.
class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("glossa-whole-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes the bytes in binary mode and returns the full path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  std::filesystem::path dir_;
};

// Each refusal must also leave `out` empty, which the "stale" start value in the loop shows.
TEST_F(WholeFileTest, ReadsOrRefusesWithTheReason) {
  const std::string ten = Write("ten", "0123456789");
  const std::string empty = Write("empty", "");
  const std::string fifo = (dir_ / "fifo").string();
  // A FIFO would make a plain read wait for a writer, so it has to be refused before any read as
  // not regular, like the folder and /dev/zero.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    size_t max;
    WholeFileError want;
    std::string bytes;
  } cases[] = {
      {ten, 10, WholeFileError::kNone, "0123456789"},
      {ten, 9, WholeFileError::kTooLarge, ""},
      {empty, 0, WholeFileError::kNone, ""},
      {(dir_ / "absent").string(), 100, WholeFileError::kMissing, ""},
      {dir_.string(), 100, WholeFileError::kNotRegular, ""},
      {"/dev/zero", 100, WholeFileError::kNotRegular, ""},
      {fifo, 100, WholeFileError::kNotRegular, ""},
  };
  for (const Case& c : cases) {
    // `out` starts non-empty so that a refusal that left it untouched would fail the check on
    // bytes.
    std::string out = "stale";
    EXPECT_EQ(ReadWholeFile(c.path, c.max, &out), c.want) << c.path;
    EXPECT_EQ(out, c.bytes) << c.path;
  }
}

// The file is written as "LXDict.lxd" and asked for as "lxdict.lxd", so the two-argument overload
// matches names without regard to case and returns only success.
TEST_F(WholeFileTest, FindsAFileWhoseNameDiffersInCase) {
  Write("LXDict.lxd", "x");
  std::string out;
  EXPECT_TRUE(ReadWholeFile((dir_ / "lxdict.lxd").string(), &out));
  EXPECT_EQ(out, "x");
}

}  // namespace
}  // namespace glossa
