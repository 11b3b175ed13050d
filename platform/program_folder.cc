// Finds the executable's folder through /proc/self/exe and keeps the process-wide program folder.
#include "platform/program_folder.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <optional>

namespace glossa {
namespace {

// Shared by ProgramFolder and SetProgramFolder, so the lazy first fill and a later replacement
// never race.
std::mutex folder_mutex;
std::optional<std::string> program_folder;  // guarded by folder_mutex

}  // namespace

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  // readlink writes no terminating NUL, so its returned length n bounds the string built below.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  const std::string exe(buffer, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "./" : exe.substr(0, slash + 1);
}

std::string ProgramFolder() {
  std::lock_guard<std::mutex> lock(folder_mutex);
  // Filled on the first call unless SetProgramFolder ran first; every later call returns a copy of
  // the cached value.
  if (!program_folder) program_folder = ExecutableFolder();
  return *program_folder;
}

void SetProgramFolder(std::string folder) {
  // For example, "data" becomes "data/" and "" becomes "./". Normalising before locking keeps the
  // critical section to the assignment.
  if (folder.empty()) folder = "./";
  if (folder.back() != '/') folder.push_back('/');
  std::lock_guard<std::mutex> lock(folder_mutex);
  program_folder = std::move(folder);
}

}  // namespace glossa
