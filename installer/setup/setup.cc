// The setup library: runs the dictionary unpacker after installation and clears the program folder
// at uninstallation.
#include "installer/setup/setup.h"

#include <string>

#include "installer/setup/tree_removal.h"
#include "platform/process.h"
#include "platform/text.h"

#define SETUP_EXPORT __attribute__((visibility("default")))

namespace {

constexpr char16_t kUnpackerName[] = u"unpacker";

// The folder Uninstall_Init was given. A string rather than a fixed buffer, so no folder is too
// long for it.
std::u16string installation_folder;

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
  glossa::setup::DeleteFile(path);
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
  glossa::setup::DeleteTree(base, "img/fonts");
  glossa::setup::DeleteTree(base, "img");
  glossa::setup::DeleteTree(base, "");
  return codeUNINSTALL_EXIT_DONE;
}

}  // extern "C"
