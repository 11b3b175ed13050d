// Temporary file, fsync and rename: the replacement of whole files.
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

namespace glossa {
namespace {

std::atomic<unsigned> temp_sequence{0};
constexpr std::string_view kTempMark = ".tmp.";

std::string TempName(const std::string& path, unsigned sequence) {
  return path + std::string(kTempMark) + std::to_string(::getpid()) + "." + std::to_string(sequence);
}

// A run of 1 to 10 decimal digits: a process id or a sequence number.
bool IsNumber(std::string_view text) {
  return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id of a name TempName could have made, or 0 when it could not.
pid_t TempFileOwner(std::string_view name) {
  const size_t last_dot = name.rfind('.');
  if (last_dot == std::string_view::npos || !IsNumber(name.substr(last_dot + 1))) return 0;
  const std::string_view front = name.substr(0, last_dot);
  const size_t mark = front.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  const std::string_view pid = front.substr(mark + kTempMark.size());
  if (!IsNumber(pid)) return 0;
  const unsigned long long value = std::stoull(std::string(pid));
  return value == 0 || value > 0x7FFFFFFF ? 0 : static_cast<pid_t>(value);
}

// EPERM: the process exists but belongs to someone else, which still makes its files not ours to take.
bool ProcessIsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

bool WriteAll(int fd, const char* p, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The rename itself lives in the folder's entry table, which has to reach the disk too before a
// power loss can no longer take the new file away again.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, const void* data, size_t size) {
  std::string temp;
  int fd = -1;
  // O_EXCL on a name unique to this process and call, rather than mkstemp, so the new file gets
  // the usual 0666-minus-umask permissions of a file the program creates.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = TempName(path, temp_sequence.fetch_add(1));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = WriteAll(fd, static_cast<const char*>(data), size);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

size_t RemoveStaleTempFiles(const std::string& folder) {
  std::string prefix = folder.empty() ? "./" : folder;
  if (prefix.back() != '/') prefix.push_back('/');
  DIR* dir = ::opendir(prefix.c_str());
  if (dir == nullptr) return 0;
  size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TempFileOwner(entry->d_name);
    if (owner == 0 || owner == ::getpid() || ProcessIsRunning(owner)) continue;
    const std::string path = prefix + entry->d_name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace glossa
