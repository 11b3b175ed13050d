// The display under load and abuse, on loopback: what anyone who can connect may try without the
// token, and what the page and the orderly end must still do meanwhile. Bounded in count and time.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/page_client.h"
#include "ui/controls.h"
#include "ui/headless_driver.h"
#include "ui/message_loop.h"
#include "ui/web/display_server.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::PageClient;
// kWait bounds every PumpUntil poll. kRequestDeadline is the server's limit for a whole request to
// arrive, which the tricklers below exceed.
constexpr auto kWait = std::chrono::seconds(5);
constexpr auto kRequestDeadline = std::chrono::milliseconds(400);

// A connected socket that gives up on any single send or receive after `timeout`; -1 on failure.
int Connect(int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The timeout is split into whole seconds and leftover microseconds, e.g. 3000 ms gives {3, 0}
  // and 400 ms gives {0, 400000}.
  timeval tv{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
  // With both timeouts set, a server that stops reading or writing makes send or recv fail instead
  // of hanging the test.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Owns one descriptor and closes it when destroyed. Copies are deleted so the same fd is never
// closed twice. A -1 from a failed Connect is kept and not closed.
struct Socket {
  int fd;
  explicit Socket(int fd) : fd(fd) {}
  ~Socket() {
    if (fd >= 0) close(fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
};

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE, so
    // senders just see false and stop.
    const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    // Zero or an error, including the send timeout, ends the write. A partial send loops on the
    // rest.
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// What arrives until the peer closes, the receive timeout passes, or `until` shows up.
std::string Receive(int fd, std::string_view until = {}) {
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // 0 means the peer closed, negative means an error or the receive timeout. Either way, what
    // arrived so far is returned.
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
    // The whole buffer is searched each time, so `until` is found even when it is split across two
    // reads.
    if (!until.empty() && out.find(until) != std::string::npos) break;
  }
  return out;
}

// The status of the first answer in `response`, or 0.
int StatusOf(const std::string& response) {
  // "HTTP/1.1 " is 9 characters, so the status is the three digits at 9..11; e.g. "HTTP/1.1 431
  // ..." gives 431.
  if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
  return std::stoi(response.substr(9, 3));
}

size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The VmRSS line gives kilobytes. stoul skips the spaces after the label, stops at " kB", and
    // the result is scaled to bytes.
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

size_t ThreadCount() {
  size_t count = 0;
  // Each entry under /proc/self/task is one thread of this process.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Gives the server a scene with one button, id 7, whose text the tests grow to make large scenes.
class Screen : public CMzWndEx {
 public:
  UiButton button;
  BOOL OnInitDialog() override {
    button.SetID(7);
    button.SetPos(10, 10, 100, 50);
    button.SetText(u"OK");
    AddUiWin(&button);
    return 1;
  }
};

class DisplayAbuseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so pattern then names the created directory.
    char pattern[] = "/tmp/glossa-abuse-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The only file in the web root, enough for an authorized GET / to answer 200.
    std::ofstream(dir_ / "index.html") << "<meta name=\"glossa-token\" content=\"{{TOKEN}}\">";
    // Counted before the server starts, so later limits measure only the threads the server and
    // the test add.
    threads_before_ = ThreadCount();
    ASSERT_TRUE(screen_.Create(0, 0, 480, 720));
    screen_.Show(true);
    DisplayServer::Options options;
    options.web_root = dir_.string();
    options.content_root = dir_.string();
    options.request_deadline = kRequestDeadline;
    std::string error;
    ASSERT_TRUE(server_.Start(options, &error)) << error;
  }

  void TearDown() override {
    // The server stops before the directory it serves is removed.
    server_.Stop();
    fs::remove_all(dir_);
  }

  template <typename Done>
  bool PumpUntil(Done done) {
    // Each round pumps the driver until idle, calls the loop's on_idle hook if one is set, then
    // sleeps 2 ms. The result is true once done() holds, or false after kWait.
    const auto deadline = Clock::now() + kWait;
    while (Clock::now() < deadline) {
      driver_.PumpUntilIdle();
      if (Loop().on_idle) Loop().on_idle();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::string Host(int port) const { return "127.0.0.1:" + std::to_string(port); }

  // A real request for the page on a new connection: its status, and how long the answer took.
  std::pair<int, Clock::duration> GetPage() {
    const auto start = Clock::now();
    Socket s(Connect(server_.port()));
    // A failed connect reports status 0, with the time it took.
    if (s.fd < 0) return {0, Clock::now() - start};
    // Connection: close lets Receive end when the server closes, instead of waiting out the 3 s
    // receive timeout.
    SendAll(s.fd, "GET /?token=" + server_.token() + " HTTP/1.1\r\nHost: " + Host(server_.port()) +
                      "\r\nConnection: close\r\n\r\n");
    const int status = StatusOf(Receive(s.fd));
    return {status, Clock::now() - start};
  }

  int Post(const std::string& head_fields, const std::string& body) {
    Socket s(Connect(server_.port()));
    // head_fields must end each field in CRLF; the extra CRLF closes the head. Only the answer's
    // head is awaited, since only its status is used.
    SendAll(s.fd, "POST /input?token=" + server_.token() + " HTTP/1.1\r\nHost: " + Host(server_.port()) +
                      "\r\nContent-Type: application/json\r\n" + head_fields + "\r\n" + body);
    return StatusOf(Receive(s.fd, "\r\n\r\n"));
  }

  fs::path dir_;
  size_t threads_before_ = 0;
  HeadlessDriver driver_;
  Screen screen_;
  DisplayServer server_;
};

TEST_F(DisplayAbuseTest, OversizedRequestHeadsAreCutOffBeforeTheyAreBuffered) {
  const std::string host = "Host: " + Host(server_.port()) + "\r\n";
  // Two thousand short fields make about 20 KB of head, each line well formed on its own.
  const std::string many_fields = [] {
    std::string fields;
    for (int i = 0; i < 2000; ++i) fields += "X-" + std::to_string(i) + ": a\r\n";
    return fields;
  }();
  struct Case {
    const char* what;
    std::string start;  // then 'A's without end, up to the cap
  };
  const Case cases[] = {
      {"request line", "GET /"},
      {"header line", "GET / HTTP/1.1\r\n" + host + "X-Long: "},
      {"many fields", "GET / HTTP/1.1\r\n" + host + many_fields},
  };
  // Each sender stops at 32 MiB, so a server that kept everything would show up in the memory
  // check.
  constexpr size_t kCap = 32u << 20;
  const std::string chunk(64 * 1024, 'A');
  const size_t resident = ResidentBytes();
  std::vector<std::thread> senders;
  // Eight senders per case, 24 in all, each counting the bytes its socket accepted.
  std::vector<size_t> sent(8 * std::size(cases));
  for (size_t i = 0; i < sent.size(); ++i) {
    senders.emplace_back([&, i] {
      Socket s(Connect(server_.port()));
      // A sender that cannot connect or send its start leaves its count at 0.
      if (s.fd < 0 || !SendAll(s.fd, cases[i % std::size(cases)].start)) return;
      while (sent[i] < kCap && SendAll(s.fd, chunk)) sent[i] += chunk.size();
    });
  }
  for (auto& t : senders) t.join();
  for (size_t i = 0; i < sent.size(); ++i) {
    // The server stops reading at 8 KiB; what the socket buffers on the way still fits in a few MiB.
    EXPECT_LT(sent[i], 16u << 20) << cases[i % std::size(cases)].what;
  }
  // The allowance is 64 MiB for all 24 connections together, far below the 768 MiB the senders
  // would push if nothing were cut off.
  EXPECT_LT(ResidentBytes(), resident + (64u << 20));

  // The answer, where the client reads it, says why.
  Socket s(Connect(server_.port()));
  // A 16 KiB request target with no end of line yet; only the end of the status line is awaited.
  SendAll(s.fd, "GET /" + std::string(16 * 1024, 'a') + " HTTP/1.1\r\n");
  EXPECT_EQ(StatusOf(Receive(s.fd, "\r\n")), 431);
  // After all that, the page is still served.
  EXPECT_EQ(GetPage().first, 200);
}

TEST_F(DisplayAbuseTest, BodiesAreBoundedAsTheyArriveAndNeverDecoded) {
  const std::string event = R"({"type":"move","x":1,"y":1})";
  const std::string big = R"({"type":"text","key":1,"text":")" + std::string(100 * 1024, 'a') + "\"}";
  // Sends the body as hex-sized chunks and a final zero chunk. The 27-byte event in pieces of 5
  // becomes five "5" chunks, one "2" chunk, then "0".
  auto chunked = [](const std::string& body, size_t piece) {
    std::string out;
    for (size_t at = 0; at < body.size(); at += piece) {
      const std::string part = body.substr(at, piece);
      char size[32];
      snprintf(size, sizeof size, "%zx\r\n", part.size());
      out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
  };
  struct Case {
    const char* what;
    std::string fields;
    std::string body;
    int status;
  };
  // Expected results: 204 for accepted events, 413 for a body that is too big whether declared or
  // found as the chunks arrive, and 415 for any Content-Encoding, even identity.
  const Case cases[] = {
      {"small", "Content-Length: " + std::to_string(event.size()) + "\r\n", event, 204},
      {"small, chunked", "Transfer-Encoding: chunked\r\n", chunked(event, 5), 204},
      {"over the limit", "Content-Length: " + std::to_string(big.size()) + "\r\n", big, 413},
      {"over the limit, chunked", "Transfer-Encoding: chunked\r\n", chunked(big, 4096), 413},
      {"declared huge", "Content-Length: 100000000000\r\n", event, 413},
      {"gzip", "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(event.size()) + "\r\n", event, 415},
      {"identity coding", "Content-Encoding: identity\r\nContent-Length: " + std::to_string(event.size()) + "\r\n",
       event, 415},
  };
  for (const Case& c : cases) EXPECT_EQ(Post(c.fields, c.body), c.status) << c.what;
  driver_.PumpUntilIdle();
}

TEST_F(DisplayAbuseTest, AForbiddenRequestEndsItsConnection) {
  // Requests piled up behind a refused one, never read: one answer, then the connection ends.
  Socket s(Connect(server_.port()));
  std::string requests;
  // A thousand requests without the token, all sent before anything is read.
  for (int i = 0; i < 1000; ++i) requests += "GET / HTTP/1.1\r\nHost: " + Host(server_.port()) + "\r\n\r\n";
  SendAll(s.fd, requests);
  const auto start = Clock::now();
  const std::string answers = Receive(s.fd);
  // Receive returns only when the connection closes, so a quick return means the server closed it
  // rather than leaving it to the 3 s timeout.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(StatusOf(answers), 403);
  // Searching from position 1 skips the first status line. No second "HTTP/1.1" means exactly one
  // answer came back.
  EXPECT_EQ(answers.find("HTTP/1.1", 1), std::string::npos) << answers;
}

TEST_F(DisplayAbuseTest, IdleAndTricklingConnectionsDoNotLockThePageOut) {
  // Hundreds of connections that send nothing, on both listeners, and some that trickle a request
  // a byte at a time.
  std::vector<std::unique_ptr<Socket>> idle;
  // 600 silent connections, 300 on each listener.
  for (int i = 0; i < 300; ++i) {
    idle.push_back(std::make_unique<Socket>(Connect(server_.port())));
    idle.push_back(std::make_unique<Socket>(Connect(server_.content_port())));
  }
  std::atomic<bool> stop{false};
  std::vector<std::thread> tricklers;
  std::atomic<int> cut_off{0};
  for (int i = 0; i < 20; ++i) {
    // One byte every 50 ms, and the request never has the blank line that ends a head, so it
    // cannot complete before the 400 ms deadline.
    tricklers.emplace_back([&] {
      Socket s(Connect(server_.port()));
      const std::string request = "GET /?token=" + server_.token() + " HTTP/1.1\r\nHost: " + Host(server_.port());
      for (size_t at = 0; !stop && at < request.size(); ++at) {
        // A failed one-byte send means the server has closed the connection.
        if (send(s.fd, request.data() + at, 1, MSG_NOSIGNAL) != 1) {
          ++cut_off;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
  }
  // Gives the idle and trickling connections time to be in place before the page is timed.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 5; ++i) {
    const auto [status, took] = GetPage();
    EXPECT_EQ(status, 200);
    // Each page load still answers within 500 ms.
    EXPECT_LT(took, std::chrono::milliseconds(500));
  }
  PageClient page(server_.port(), server_.token());
  ASSERT_TRUE(page.ok()) << page.status();
  ASSERT_TRUE(PumpUntil([&] { return page.Has("scene"); }));
  // One thread serves it all.
  EXPECT_LE(ThreadCount(), threads_before_ + 1 + 20 + 1);  // the io thread, the tricklers, the page client

  // A request that does not arrive whole within the deadline loses its connection.
  ASSERT_TRUE(PumpUntil([&] { return cut_off == 20; })) << cut_off;
  // Lets any trickler still sending leave its loop so the joins return.
  stop = true;
  for (auto& t : tricklers) t.join();
}

TEST_F(DisplayAbuseTest, TheOrderlyEndIsQuickWhateverTheConnectionsDo) {
  std::vector<std::unique_ptr<Socket>> idle;
  for (int i = 0; i < 200; ++i) idle.push_back(std::make_unique<Socket>(Connect(server_.port())));
  // A page that makes its handshake and then never reads.
  Socket deaf(Connect(server_.port()));
  // A WebSocket handshake with an Origin matching the host and a fixed key. The 101 answer
  // confirms the upgrade, after which this socket is never read.
  SendAll(deaf.fd, "GET /ws?token=" + server_.token() + " HTTP/1.1\r\nHost: " + Host(server_.port()) +
                       "\r\nOrigin: http://" + Host(server_.port()) +
                       "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
  ASSERT_EQ(StatusOf(Receive(deaf.fd, "\r\n\r\n")), 101);
  // Enough scene for the deaf page's socket to fill up.
  for (int i = 0; i < 100; ++i) {
    // 20000 characters of a letter that changes each round, 100 rounds in all, so the scene keeps
    // changing while the deaf socket fills.
    screen_.button.SetText(std::u16string(20000, static_cast<char16_t>(u'a' + i % 26)));
    driver_.PumpUntilIdle();
    Loop().on_idle();
  }
  PageClient page(server_.port(), server_.token());
  ASSERT_TRUE(page.ok());
  ASSERT_TRUE(PumpUntil([&] { return page.Has("scene"); }));
  // A request half sent.
  Socket half(Connect(server_.port()));
  // Promises 1000 bytes of body but sends one, so the server is mid-request when it stops.
  SendAll(half.fd, "POST /input HTTP/1.1\r\nContent-Length: 1000\r\n\r\n{");

  const auto start = Clock::now();
  // Stop must finish within 2.5 s despite the deaf page, the half request and the idle
  // connections.
  server_.Stop();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
  ASSERT_TRUE(PumpUntil([&] { return page.Ended(); }));
  // The live page's last message is the bye with reason exit.
  EXPECT_EQ(page.Messages().back(), (nlohmann::json{{"type", "bye"}, {"reason", "exit"}}));
  EXPECT_TRUE(page.CleanClose());
  // Every connection is closed.
  for (const auto& s : idle) EXPECT_EQ(Receive(s->fd), "");
  // Only the page client's own thread may remain beyond the starting count.
  EXPECT_LE(ThreadCount(), threads_before_ + 1);  // the page client's thread alone
}

TEST_F(DisplayAbuseTest, APageThatFallsBehindCatchesUpWithTheWholeScene) {
  // A paused client reads nothing until Resume.
  PageClient slow(server_.port(), server_.token(), {}, /*paused=*/true);
  ASSERT_TRUE(slow.ok());
  // Far more scene than the socket and the page's queue hold, while the page reads nothing.
  size_t produced = 0;
  for (int i = 0; i < 1000; ++i) {
    // 30000 characters per round over 1000 rounds, about 30 million characters produced while the
    // page reads nothing.
    screen_.button.SetText(std::u16string(30000, static_cast<char16_t>(u'a' + i % 26)) + u"!");
    driver_.PumpUntilIdle();
    Loop().on_idle();
    produced += 30000;
  }
  screen_.button.SetText(u"last");
  slow.Resume();
  // Once resumed, the page must reach exactly the driver's current windows, ending with the "last"
  // text.
  ASSERT_TRUE(PumpUntil([&] { return slow.Scene()["windows"] == driver_.Scene()["windows"]; }))
      << slow.Scene().dump().substr(0, 300);
  // Fewer than half the produced bytes reached the page, so the server did not queue every
  // intermediate scene for it.
  EXPECT_LT(slow.bytes(), produced / 2);
  EXPECT_FALSE(slow.Ended());
}

TEST_F(DisplayAbuseTest, ConnectionsAreCloseOnExec) {
  PageClient page(server_.port(), server_.token());
  ASSERT_TRUE(page.ok());
  Socket kept(Connect(server_.content_port()));
  Socket fresh(Connect(server_.port()));
  ASSERT_TRUE(PumpUntil([&] { return page.Has("scene"); }));
  int checked = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // getsockname gives the local address, so only listeners and server-side accepted sockets
    // carry a server port. The test's own client sockets have other local ports and are skipped,
    // as are descriptors that are not IPv4 sockets.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET) continue;
    const int port = ntohs(address.sin_port);
    if (port != server_.port() && port != server_.content_port()) continue;
    // FD_CLOEXEC means the descriptor is closed in any program this process executes.
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd << " on port " << port;
    ++checked;
  }
  EXPECT_GE(checked, 5);  // two listeners, the page, and the two fresh connections once accepted
}

}  // namespace
}  // namespace glossa::ui
