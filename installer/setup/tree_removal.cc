// Tree removal over directory descriptors (openat, unlinkat), so that no path is resolved twice.
#include "installer/setup/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace glossa::setup {
namespace {

// Names in the open folder `folder_fd`, without "." and "..". Listed before anything is deleted,
// so deleting never disturbs the listing.
std::vector<std::string> ListFolder(int folder_fd) {
  std::vector<std::string> names;
  const int listing_fd = ::dup(folder_fd);
  if (listing_fd < 0) return names;
  DIR* dir = ::fdopendir(listing_fd);
  if (dir == nullptr) {
    ::close(listing_fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

void DeleteFolderAt(int parent_fd, const std::string& name);

// Deletes every entry of the open folder `folder_fd`. An entry counts as a folder only when it is
// one itself: a symbolic link, even to a folder, is deleted as a file, so nothing outside the tree
// is ever reached through it.
void DeleteFolderContents(int folder_fd) {
  for (const std::string& name : ListFolder(folder_fd)) {
    struct stat info;
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(info.st_mode)) {
      ::unlinkat(folder_fd, name.c_str(), 0);
    } else {
      DeleteFolderAt(folder_fd, name);
    }
  }
}

// Deletes the folder `name` in the open folder `parent_fd` with everything in it. O_NOFOLLOW
// refuses a symbolic link that took the folder's place after it was examined.
void DeleteFolderAt(int parent_fd, const std::string& name) {
  const int fd = ::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DeleteFolderContents(fd);
  ::close(fd);
  ::unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

// Deletes `base` + "/" + `below` recursively, or `base` itself when `below` is empty. `base` is
// the program folder as the installer named it; every step below it must be a real folder, so a
// symbolic link named "img" cannot lead the delete elsewhere.
void DeleteTree(const std::string& base, std::string_view below) {
  int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (below.empty()) {
    DeleteFolderContents(fd);
    ::close(fd);
    ::rmdir(base.c_str());
    return;
  }
  for (;;) {
    const size_t slash = below.find('/');
    const std::string step(below.substr(0, slash));
    if (slash == std::string_view::npos) {
      DeleteFolderAt(fd, step);
      break;
    }
    const int next = ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) break;
    ::close(fd);
    fd = next;
    below.remove_prefix(slash + 1);
  }
  ::close(fd);
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace glossa::setup
