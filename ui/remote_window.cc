// Window look-ups across processes over abstract Unix sockets.
#include "ui/remote_window.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/text.h"
#include "ui/message_loop.h"

namespace glossa::ui {
namespace {

// Used only for outgoing look-ups; publishing takes its own scope argument.
std::string g_scope;
std::mutex g_mutex;
std::vector<std::u16string> g_remote_classes;  // index = handle - kFirstRemoteHandle
int g_listen_fd = -1;

sockaddr_un AddressFor(const std::string& scope, std::u16string_view class_name, socklen_t* length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Abstract socket: a leading NUL, no file. The name is cut to fit; program folders longer than
  // that share a prefix, which only matters for two installs with the same long prefix.
  const std::string name = "glossa:" + Utf16ToUtf8(class_name) + ":" + scope;
  const size_t n = std::min(name.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, name.data(), n);
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return address;
}

int Connect(std::u16string_view class_name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  socklen_t length;
  const sockaddr_un address = AddressFor(g_scope, class_name, &length);
  // Fails when no process has bound this name, which is how an absent publisher shows.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void SetRemoteWindowScope(const std::string& scope) { g_scope = scope; }

bool PublishWindowClass(const std::string& scope, std::u16string_view class_name, std::function<void()> on_show) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  socklen_t length;
  const sockaddr_un address = AddressFor(scope, class_name, &length);
  // bind fails when the abstract name is already bound, the case of another process already
  // publishing the class.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listen_fd = fd;
  }
  // The detached thread works on its own copies of fd and on_show; StopPublishing's shutdown makes
  // accept4 fail with something other than EINTR, which ends the thread.
  std::thread([fd, on_show = std::move(on_show)] {
    for (;;) {
      const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR) continue;
        return;  // the socket was shut down
      }
      char command[8] = {};
      // A single recv of at most 7 bytes; only exactly the four bytes "show" post on_show, and
      // anything else, an empty request included, still gets "ok".
      const ssize_t n = ::recv(client, command, sizeof command - 1, 0);
      if (n == 4 && std::memcmp(command, "show", 4) == 0) Loop().PostTask(on_show);
      ::send(client, "ok", 2, MSG_NOSIGNAL);
      ::close(client);
    }
  }).detach();
  return true;
}

void StopPublishing() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_listen_fd >= 0) ::shutdown(g_listen_fd, SHUT_RDWR);
}

HWND FindRemoteWindow(std::u16string_view class_name) {
  const int fd = Connect(class_name);
  if (fd < 0) return 0;
  ::close(fd);  // the peer sees an empty request and ignores it
  std::lock_guard<std::mutex> lock(g_mutex);
  g_remote_classes.emplace_back(class_name);
  // Each call appends an entry, so the third class recorded gets kFirstRemoteHandle + 2, and
  // repeated look-ups of one class get separate handles.
  return kFirstRemoteHandle + static_cast<HWND>(g_remote_classes.size() - 1);
}

bool ShowRemoteWindow(HWND remote) {
  std::u16string class_name;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The subtraction runs only after the lower bound holds, so the unsigned difference cannot
    // wrap.
    if (remote < kFirstRemoteHandle || remote - kFirstRemoteHandle >= g_remote_classes.size()) return false;
    class_name = g_remote_classes[remote - kFirstRemoteHandle];
  }
  const int fd = Connect(class_name);
  if (fd < 0) return false;
  const bool sent = ::send(fd, "show", 4, MSG_NOSIGNAL) == 4;
  char reply[4];
  timeval timeout{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // A peer that closes without replying gives 0 and a silent one hits the 2 s timeout; both count
  // as gone.
  const bool answered = sent && ::recv(fd, reply, sizeof reply, 0) > 0;
  ::close(fd);
  return answered;
}

}  // namespace glossa::ui
