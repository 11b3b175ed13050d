// Whole-file replacement.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/shell/shell_fixture.h"

namespace glossa {
namespace {

using testing::TempFolder;

using testing::ReadWholeFile;

TEST(AtomicFileTest, ReplacesWholeFilesAndFailsCleanlyWhenTheFolderIsMissing) {
  TempFolder folder;
  // Two replacements in a row: the second, shorter write must leave no trailing bytes from the
  // first.
  const std::string path = folder.path() + "record";
  ASSERT_TRUE(ReplaceFileAtomically(path, "first", 5));
  ASSERT_TRUE(ReplaceFileAtomically(path, "2nd", 3));
  EXPECT_EQ(ReadWholeFile(path), "2nd");
  // The parent folder does not exist, so the replacement fails instead of creating it.
  EXPECT_FALSE(ReplaceFileAtomically(folder.path() + "missing/record", "x", 1));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  // Only "record" remains, so neither the successful saves nor the failed one left a temporary
  // file behind.
  EXPECT_EQ(entries, 1u);
}

// The id of a process that has ended (and been reaped), so no process runs under it.
pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(AtomicFileTest, StaleTemporaryFilesOfEndedProcessesAreRemovedAndNothingElse) {
  TempFolder folder;
  const std::string dead = std::to_string(EndedProcessId());
  const std::string live = std::to_string(::getpid());
  // The stale pattern is "<name>.tmp.<pid>.<counter>", with a decimal counter and the pid of an
  // ended process. Every kept name breaks one part of that pattern or names a live process; pid 1
  // is always running.
  const std::set<std::string> removed = {"config.tmp." + dead + ".0", "hist.txt.tmp." + dead + ".17"};
  const std::set<std::string> kept = {
      "config",
      "config.tmp." + live + ".3",  // a save of ours in progress
      "config.tmp.1.0",             // a process that is still running
      "config.tmp." + dead + ".x",  // not a name of ours
      "config.tmp." + dead,
      ".tmp." + dead + ".0",
      "notes.tmp." + dead + ".1.bak",
  };
  for (const std::set<std::string>* names : {&removed, &kept}) {
    for (const std::string& name : *names) std::ofstream(folder.path() + name) << "x";
  }
  // A folder that matches the pattern is not removed, and it is not counted either.
  const std::string sub_folder = "registry.json.tmp." + dead + ".1";
  std::filesystem::create_directory(folder.path() + sub_folder);

  // The return value counts only what was removed, here 2.
  EXPECT_EQ(RemoveStaleTempFiles(folder.path()), removed.size());
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) left.insert(entry.path().filename());
  std::set<std::string> expected = kept;
  expected.insert(sub_folder);
  EXPECT_EQ(left, expected);
  // A folder that does not exist gives 0 instead of an error.
  EXPECT_EQ(RemoveStaleTempFiles(folder.path() + "missing"), 0u);
}

}  // namespace
}  // namespace glossa
