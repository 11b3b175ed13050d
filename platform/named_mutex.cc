// Name claims through flock on a lock file.
#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace glossa {

NamedMutexResult CreateNamedMutex(const std::string& folder, const std::string& name) {
  const std::string path = folder + "." + name + ".lock";
  // Open without creating first: a second process must not write anything when the name is taken.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return NamedMutexResult::kFailed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return taken ? NamedMutexResult::kAlreadyExists : NamedMutexResult::kFailed;
  }
  return NamedMutexResult::kCreated;  // fd stays open for the life of the process
}

}  // namespace glossa
