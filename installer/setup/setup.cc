// The setup library: runs the dictionary unpacker after installation and clears the program folder
// at uninstallation.
#include "installer/setup/setup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/text.h"

#define SETUP_EXPORT __attribute__((visibility("default")))

namespace {

constexpr char16_t kUnpackerName[] = u"unpacker";

// The folder Uninstall_Init was given. A string rather than a fixed buffer, so no folder is too
// long for it.
std::u16string installation_folder;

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

// Deletes `base` + "/" + `below` recursively, or `base` itself when `below` is empty. `base` is
// the program folder as the installer named it; every step below it must be a real folder, so a
// symbolic link named "img" cannot lead the delete elsewhere.
void DeleteRecursively(const std::string& base, std::string_view below) {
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

}  // namespace

extern "C" {

SETUP_EXPORT codeINSTALL_INIT Install_Init(void* parent_window, int32_t first_call, int32_t previously_installed,
                                           const char16_t* install_folder) {
  return codeINSTALL_INIT_CONTINUE;
}

SETUP_EXPORT codeINSTALL_EXIT Install_Exit(void* parent_window, const char16_t* install_folder, uint16_t failed_folders,
                                           uint16_t failed_files, uint16_t failed_registry_keys,
                                           uint16_t failed_registry_values, uint16_t failed_shortcuts) {
  // An empty folder would make the path "/unpacker": a program outside the installation.
  if (install_folder == nullptr || install_folder[0] == u'\0') return codeINSTALL_EXIT_DONE;
  // 1. The unpacker's path. It is started as a program path with no command line, so a folder
  //    with spaces needs no quoting.
  const std::string path = glossa::Utf16ToUtf8(std::u16string(install_folder) + u"/" + kUnpackerName);
  // 2.–3. Start it and wait without a time limit. A missing unpacker leaves nothing to wait for.
  glossa::MakeHostProcessLauncher()->Start(path, {}, glossa::ProcessWait::kWaitForExit);
  // 4. It runs once only.
  ::unlink(path.c_str());
  return codeINSTALL_EXIT_DONE;
}

SETUP_EXPORT codeUNINSTALL_INIT Uninstall_Init(void* parent_window, const char16_t* install_folder) {
  installation_folder = install_folder != nullptr ? install_folder : u"";
  return codeUNINSTALL_INIT_CONTINUE;
}

SETUP_EXPORT codeUNINSTALL_EXIT Uninstall_Exit(void* parent_window) {
  const std::string base = glossa::Utf16ToUtf8(installation_folder);
  // Without a remembered folder the paths below would start at the file system's root.
  if (base.find_first_not_of('/') == std::string::npos) return codeUNINSTALL_EXIT_DONE;
  DeleteRecursively(base, "img/fonts");
  DeleteRecursively(base, "img");
  DeleteRecursively(base, "");
  return codeUNINSTALL_EXIT_DONE;
}

}  // extern "C"
