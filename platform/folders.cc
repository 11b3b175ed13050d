// Folder creation and clearing over POSIX calls.
#include "platform/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace glossa {

// Creates a folder when absent and empties a folder of its non-folder entries, using mkdir,
// opendir/readdir, lstat and unlink directly.
bool EnsureFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  struct stat st;
  // mkdir failing with EEXIST may mean a file of that name, so stat confirms that a folder is
  // really there.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

size_t RemoveFilesIn(const std::string& folder) {
  std::string prefix = folder.empty() ? "./" : folder;
  if (prefix.back() != '/') prefix.push_back('/');
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(prefix.c_str()), ::closedir);
  if (!dir) return 0;
  size_t removed = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string path = prefix + entry->d_name;
    struct stat st;
    // lstat rather than stat, so a link to a folder is unlinked as a link instead of being skipped
    // as a folder.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace glossa
