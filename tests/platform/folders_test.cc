// Making a folder and clearing the files directly in it.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/shell/shell_fixture.h"

namespace glossa {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(FoldersTest, EnsureFolderMakesOrFindsAFolderButNeverTakesAFilesPlace) {
  TempFolder folder;
  const std::string cache = folder.path() + "cache";
  // Calling it twice shows an existing folder counts as success.
  EXPECT_TRUE(EnsureFolder(cache));
  EXPECT_TRUE(EnsureFolder(cache));
  std::ofstream(folder.path() + "file") << "kept";
  // A file already at the path makes it fail, and the file is left as it was.
  EXPECT_FALSE(EnsureFolder(folder.path() + "file"));
  EXPECT_TRUE(fs::is_regular_file(folder.path() + "file"));
  // Missing parent folders are not created, so this fails.
  EXPECT_FALSE(EnsureFolder(folder.path() + "missing/cache"));
}

TEST(FoldersTest, RemoveFilesInLeavesSubFoldersAndLinkTargets) {
  TempFolder outside;
  std::ofstream(outside.path() + "target") << "kept";
  TempFolder folder;
  std::ofstream(folder.path() + "page.htm") << "x";
  std::ofstream(folder.path() + "image.jpg") << "x";
  fs::create_directory(folder.path() + "sub");
  std::ofstream(folder.path() + "sub/inner") << "x";
  fs::create_symlink(outside.path() + "target", folder.path() + "link");
  fs::create_directory_symlink(outside.path(), folder.path() + "folder-link");

  // Four entries are removed: the two plain files and both links. The links themselves are removed
  // and are not followed.
  EXPECT_EQ(RemoveFilesIn(folder.path()), 4u);
  EXPECT_TRUE(fs::exists(folder.path() + "sub/inner"));
  // The one entry left is "sub", still holding its own file, since only entries directly in the
  // folder are removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(outside.path() + "target"));
  // A folder that does not exist gives 0.
  EXPECT_EQ(RemoveFilesIn(folder.path() + "missing"), 0u);
}

}  // namespace
}  // namespace glossa
