// Name claims through abstract Unix sockets.
#include "platform/named_mutex.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>

namespace glossa {

NamedMutexResult CreateNamedMutex(const std::string& folder, const std::string& name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return NamedMutexResult::kFailed;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A hash keeps long folder paths inside the address; the name stays readable in front of it.
  const std::string key =
      "glossa-mutex:" + name + ":" + std::to_string(std::hash<std::string>{}(folder)) + ":" + folder;
  const size_t n = std::min(key.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, key.data(), n);  // sun_path[0] = 0: abstract, no file
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const bool taken = errno == EADDRINUSE;
    ::close(fd);
    return taken ? NamedMutexResult::kAlreadyExists : NamedMutexResult::kFailed;
  }
  return NamedMutexResult::kCreated;  // fd stays open for the life of the process
}

}  // namespace glossa
