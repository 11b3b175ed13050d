// The display's listeners, on Boost.Beast: page files, the page's WebSocket (the scene out, input in),
// the content origin's documents, and the checks and bounds that every connection goes through.
#include "ui/web/display_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <iostream>
#include <list>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "platform/program_folder.h"
#include "platform/whole_file.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/message_loop.h"
#include "ui/scene.h"
#include "ui/web/display_input.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
namespace fs = std::filesystem;

// The page sends one small event at a time; text edits are the largest.
constexpr size_t kMaxInputBytes = 64 * 1024;
// The request line and the header fields together; a browser's are well under 2 KiB.
constexpr uint32_t kMaxHeadBytes = 8 * 1024;
constexpr size_t kReadBufferBytes = 16 * 1024;
// Open pages; a newer one replaces the oldest.
constexpr size_t kMaxPages = 4;
// Connections of one listener besides the pages. Beyond this, the oldest one still waiting for its
// request makes room, so that connections nobody uses cannot lock the page out.
constexpr size_t kMaxConnections = 128;
// For a response to be taken; page files and documents are small, and this is loopback.
constexpr auto kWriteDeadline = std::chrono::seconds(20);
// After an answer that ends a connection, what the client still sends is read (and dropped) for a
// while, so that closing does not reset the connection before the client has read the answer.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 1 << 20;
// A page must finish its handshake in this time, and answer the pings within the idle time.
constexpr auto kPageHandshake = std::chrono::seconds(5);
constexpr auto kPageIdle = std::chrono::seconds(30);
// Scene messages a page has not taken yet; beyond this, they are replaced by one whole scene.
constexpr size_t kMaxQueuedBytes = 8u << 20;
// How long Stop waits for the pages to take their goodbye.
constexpr auto kGoodbyeWait = std::chrono::milliseconds(1000);
// Program-folder files larger than this are not documents or their images.
constexpr uintmax_t kMaxContentFileBytes = 32u << 20;

std::string RandomToken() {
  unsigned char bytes[16];
  size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  if (filled < sizeof bytes) {
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

// Compares without an early exit, so the time taken tells nothing about how much of a guess matched.
bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  volatile unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff = diff | static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool ReadFile(const std::filesystem::path& path, std::string* out) {
  return ReadWholeFile(path.string(), out, kMaxContentFileBytes);
}

void ReplaceAll(std::string* text, std::string_view from, std::string_view to) {
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

const char* ImageType(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  const std::string_view ext = name.substr(dot + 1);
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "webp") return "image/webp";
  return nullptr;
}

// The types of the program-folder files a document may use; anything else is not served.
const char* ContentType(std::string_view name, bool* html) {
  *html = false;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  std::string ext(name.substr(dot + 1));
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == "htm" || ext == "html") {
    *html = true;
    return "text/html; charset=utf-8";
  }
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "mp3") return "audio/mpeg";
  if (ext == "wav") return "audio/wav";
  return ImageType(ext == "jpeg" ? "x.jpg" : "x." + ext);
}

// Resolves a "/"-separated path (pages written for the handset also use "\\") inside `root`.
// Refuses empty, "." and ".." segments and hidden names, and anything whose real location (after
// symbolic links) is not a regular file inside the real `root`.
bool ResolveContentPath(const std::string& root, std::string_view relative, fs::path* out) {
  if (relative.empty() || relative.size() > 1024 || root.empty()) return false;
  std::error_code ec;
  const fs::path real_root = fs::canonical(root, ec);
  if (ec) return false;
  fs::path path = real_root;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view segment = relative.substr(start, end - start);
    if (segment.empty() || segment.front() == '.' || segment.find('\0') != std::string_view::npos) return false;
    path /= std::string(segment);
    start = end + 1;
  }
  const fs::path real = fs::canonical(path, ec);
  if (ec || !fs::is_regular_file(real, ec)) return false;
  const std::string inside = real_root.string() + "/";
  if (real.string().compare(0, inside.size(), inside) != 0) return false;
  if (fs::file_size(real, ec) > kMaxContentFileBytes || ec) return false;
  *out = real;
  return true;
}

// The policy of every content response: nothing but the listener's own images, styles and media, no
// forms, no plugins, framed only by the UI page. `nonce` admits the one script we put in a document.
std::string ContentPolicy(int ui_port, const std::string& nonce) {
  const std::string ui = std::to_string(ui_port);
  std::string policy =
      "default-src 'none'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; font-src 'self'; "
      "media-src 'self'; base-uri 'self'; form-action 'none'; frame-ancestors http://127.0.0.1:" +
      ui + " http://localhost:" + ui;
  if (!nonce.empty()) policy += "; script-src 'nonce-" + nonce + "'";
  return policy;
}

// The script put at the top of every served document. It reports link activations and pointer
// input to the UI page (the document's parent) and always cancels the navigation itself, so the
// program alone decides what a link does; and it scrolls when the UI page says so. In-page anchors
// ("#name") keep working without a report.
std::string FrameScript(int ui_port) {
  const std::string ui = std::to_string(ui_port);
  return R"JS((()=>{'use strict';
const ORIGINS=['http://127.0.0.1:)JS" +
         ui + R"JS(','http://localhost:)JS" + ui + R"JS('];
const post=(m)=>{for(const o of ORIGINS){try{parent.postMessage(m,o);}catch(e){}}};
document.addEventListener('click',(e)=>{
const t=e.target instanceof Element?e.target:null;const a=t&&t.closest('a[href],area[href]');
if(!a)return;const href=a.getAttribute('href');
if(href.startsWith('#'))return;
e.preventDefault();e.stopImmediatePropagation();post({glossa:'link',href:href});},true);
let down=false;
const ptr=(phase)=>(e)=>{if(!e.isPrimary)return;
if(phase==='down'){if(e.pointerType==='mouse'&&e.button!==0)return;down=true;}
else if(!down)return;
if(phase==='up')down=false;
post({glossa:'pointer',phase:phase,x:e.clientX,y:e.clientY});};
addEventListener('pointerdown',ptr('down'),true);addEventListener('pointermove',ptr('move'),true);
addEventListener('pointerup',ptr('up'),true);addEventListener('pointercancel',ptr('up'),true);
addEventListener('message',(e)=>{if(e.source!==parent||!ORIGINS.includes(e.origin))return;
const m=e.data;if(m&&m.glossa==='scroll'&&Number.isFinite(m.dy))scrollBy(0,m.dy);});
})();)JS";
}

// Puts our head (the script, and a base for relative addresses when given) before the document's
// own markup, after a leading doctype, so nothing of the document comes before the script.
std::string InjectFrameHead(std::string_view document, int ui_port, const std::string& nonce, const std::string& base) {
  size_t at = 0;
  size_t skip = document.find_first_not_of(" \t\r\n");
  if (document.substr(0, 3) == "\xEF\xBB\xBF") skip = 3;
  if (skip != std::string_view::npos && document.size() - skip >= 9) {
    std::string head(document.substr(skip, 9));
    for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (head == "<!doctype") {
      const size_t close = document.find('>', skip);
      if (close != std::string_view::npos) at = close + 1;
    }
  }
  std::string out;
  out.reserve(document.size() + 2048);
  out.append(document.substr(0, at));
  if (!base.empty()) out += "<base href=\"" + base + "\">";
  out += "<style>html{touch-action:none}</style><script nonce=\"" + nonce + "\">" + FrameScript(ui_port) + "</script>";
  out.append(document.substr(at));
  return out;
}

bool PercentDecode(std::string_view in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      *out += in[i];
      continue;
    }
    auto hex = [](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    if (i + 2 >= in.size()) return false;
    const int high = hex(in[i + 1]);
    const int low = hex(in[i + 2]);
    if (high < 0 || low < 0) return false;
    *out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

// How often `name` occurs among the query's parameters; *value holds the last one's value.
int CountParam(std::string_view query, std::string_view name, std::string* value) {
  int count = 0;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const size_t eq = pair.find('=');
    std::string key;
    if (!PercentDecode(pair.substr(0, eq), &key) || key != name) continue;
    ++count;
    if (!PercentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), value)) value->clear();
  }
  return count;
}

bool AllDigits(std::string_view text, size_t max) {
  return !text.empty() && text.size() <= max && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string Field(const http::request<http::string_body>& req, std::string_view name) {
  const auto value = req[beast::string_view(name.data(), name.size())];
  return std::string(value.data(), value.size());
}

size_t FieldCount(const http::request<http::string_body>& req, std::string_view name) {
  return req.count(beast::string_view(name.data(), name.size()));
}

using Request = http::request<http::string_body>;

// What a route answers.
struct Reply {
  http::status status = http::status::ok;
  std::string body;
  std::string type;
  std::string policy;  // the content listener's per-answer Content-Security-Policy
};

Reply Status(http::status status, std::string body = {}) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  if (!reply.body.empty()) reply.type = "text/plain; charset=utf-8";
  return reply;
}

class Listener;
class Page;

// UI thread: hands a page's event to the framework.
void DeliverInput(const InputEvent& event) {
  switch (event.type) {
    case InputEvent::Type::kDown:
      return DeliverPointer(TouchPhase::kDown, event.x, event.y);
    case InputEvent::Type::kMove:
      return DeliverPointer(TouchPhase::kMove, event.x, event.y);
    case InputEvent::Type::kUp:
      return DeliverPointer(TouchPhase::kUp, event.x, event.y);
    case InputEvent::Type::kText:
      return DeliverText(event.key, event.text);
    case InputEvent::Type::kFocus:
      return DeliverFocus(event.key, event.focused);
    case InputEvent::Type::kLink:
      return DeliverLink(event.key, event.text);
    case InputEvent::Type::kHome:
      return DeliverHomeKey();
    case InputEvent::Type::kClose:
      return DeliverClose();
  }
}

}  // namespace

struct DisplayServer::Impl {
  const std::string token = RandomToken();
  // Documents know the content listener's address, so it has a token of its own: a document that
  // reads its address learns nothing that opens the UI listener.
  const std::string content_token = RandomToken();

  // Set by Start before the io thread runs and left alone until Stop has ended it.
  Options options;
  std::atomic<int> ui_port{0};
  std::atomic<int> content_port{0};
  std::string page_policy;  // the Content-Security-Policy of every UI listener answer

  // The io context and its thread: Start and Stop (UI thread) create and end them; BringToFront
  // posts to the context from any thread, under io_mutex.
  std::mutex io_mutex;
  std::unique_ptr<asio::io_context> io;
  std::thread io_thread;

  // UI thread.
  bool owns_idle = false;
  std::function<void()> previous_idle;
  uint64_t published_version = 0;
  std::shared_ptr<const ScenePieces> published;

  // io thread.
  std::shared_ptr<Listener> ui_listener;
  std::shared_ptr<Listener> content_listener;
  std::deque<std::shared_ptr<Page>> pages;  // open, oldest first; a page leaves it when told goodbye
  std::shared_ptr<const ScenePieces> scene;
  std::shared_ptr<const std::string> full_scene;  // FullSceneMessage(*scene), made when first needed
  bool stopping = false;

  // Stop waits until the pages that were told goodbye have ended (or for kGoodbyeWait).
  std::mutex end_mutex;
  std::condition_variable ended;
  int live_pages = 0;
  bool goodbyes_sent = false;

  // UI thread. Sends what changed in the scene since the last time (everything, if `force`).
  void Publish(bool force);
  // io thread.
  void AddPage(const std::shared_ptr<Page>& page);
  void RemovePage(const Page* page);
  std::shared_ptr<const std::string> FullScene();
  void Shutdown();
  void PageEnded();
  // Any thread; false when the io context is not running.
  bool PostToIo(std::function<void()> task);

  bool Allowed(const Request& req, const std::string& path, std::string_view query, bool content, int port) const;
  Reply Route(const Request& req, const std::string& path, bool content);
  Reply ServePage();
  Reply ServeFile(const char* name, const char* type);
  Reply ServeResource(const std::string& name);
  Reply ServeDocument(std::string_view key, std::string_view version);
  Reply ServeProgramFile(const std::string& relative);
  static Reply TakeInput(const Request& req);
};

namespace {

// One open page: its WebSocket carries the scene and the program's requests out and the page's
// input in. Everything runs on the io thread.
class Page : public std::enable_shared_from_this<Page> {
 public:
  Page(DisplayServer::Impl& impl, beast::tcp_stream&& stream) : impl_(impl), ws_(std::move(stream)) {}
  ~Page() {
    if (counted_) impl_.PageEnded();
  }

  void Accept(Request req) {
    request_ = std::move(req);
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = kPageHandshake;
    timeout.idle_timeout = kPageIdle;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(kMaxInputBytes);
    ws_.auto_fragment(false);
    ws_.async_accept(request_, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->counted_ = true;
      {
        std::lock_guard<std::mutex> lock(self->impl_.end_mutex);
        ++self->impl_.live_pages;
      }
      self->impl_.AddPage(self);
      self->Read();
    });
  }

  // Queues a message. Scene messages that pile up for a page that does not read are replaced by
  // the whole current scene, which stands for all of them.
  void Send(std::shared_ptr<const std::string> text, bool scene) {
    if (leaving_ || failed_) return;
    if (scene && queued_ + text->size() > kMaxQueuedBytes) {
      const size_t keep = writing_ ? 1 : 0;
      for (size_t i = out_.size(); i-- > keep;) {
        if (!out_[i].scene) continue;
        queued_ -= out_[i].text->size();
        out_.erase(out_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      text = impl_.FullScene();
    }
    Queue(std::move(text), scene);
  }

  // Tells the page why it ends ("exit" or "replaced"), then closes the connection in order.
  void Bye(const char* reason) {
    if (leaving_ || failed_) return;
    Queue(std::make_shared<const std::string>(std::string(R"({"type":"bye","reason":")") + reason + "\"}"), false);
    leaving_ = true;
    impl_.RemovePage(this);
  }

 private:
  void Queue(std::shared_ptr<const std::string> text, bool scene) {
    queued_ += text->size();
    out_.push_back({std::move(text), scene});
    if (!writing_) Write();
  }

  void Write() {
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(*out_.front().text),
                    [self = shared_from_this()](beast::error_code ec, size_t) { self->Written(ec); });
  }

  void Written(beast::error_code ec) {
    writing_ = false;
    if (ec) return Fail();
    queued_ -= out_.front().text->size();
    out_.pop_front();
    if (!out_.empty()) return Write();
    if (leaving_ && !closing_) {
      closing_ = true;
      ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
    }
  }

  void Read() {
    ws_.async_read(in_, [self = shared_from_this()](beast::error_code ec, size_t) { self->Took(ec); });
  }

  void Took(beast::error_code ec) {
    if (ec) return Fail();
    if (!leaving_) {
      std::string error;
      std::optional<InputEvent> event;
      if (!ws_.got_text()) {
        error = "not text";
      } else {
        const auto data = in_.cdata();
        event = ParseInput(std::string_view(static_cast<const char*>(data.data()), data.size()), &error);
      }
      if (event) {
        Loop().PostTask([event = std::move(*event)] { DeliverInput(event); });
      } else {
        Queue(std::make_shared<const std::string>(
                  json{{"type", "refused"}, {"error", error}}.dump(-1, ' ', false, json::error_handler_t::replace)),
              false);
      }
    }
    in_.consume(in_.size());
    Read();
  }

  // The connection broke or closed: the page is gone.
  void Fail() {
    if (failed_) return;
    failed_ = true;
    impl_.RemovePage(this);
  }

  struct Out {
    std::shared_ptr<const std::string> text;
    bool scene;
  };

  DisplayServer::Impl& impl_;
  websocket::stream<beast::tcp_stream> ws_;
  Request request_;
  beast::flat_buffer in_;
  std::deque<Out> out_;  // the front one is being written while writing_
  size_t queued_ = 0;
  bool writing_ = false;
  bool leaving_ = false;  // told goodbye: nothing more is queued, the connection closes when written
  bool closing_ = false;
  bool failed_ = false;
  bool counted_ = false;
};

class HttpSession;

// A listening socket on 127.0.0.1 and the connections it accepted that are not pages.
class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(DisplayServer::Impl& impl, asio::io_context& io, bool content)
      : impl(impl), content(content), acceptor_(io), retry_(io) {}

  // Binds (port 0: any free port). The socket, and every connection it accepts, is close-on-exec
  // from the start, so a program started meanwhile inherits none; and no SO_REUSEPORT, so that a
  // second process cannot share the port.
  bool Bind(int wanted) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(wanted));
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, SOMAXCONN) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(fd);
      return false;
    }
    beast::error_code ec;
    acceptor_.assign(tcp::v4(), fd, ec);
    if (ec) {
      ::close(fd);
      return false;
    }
    port = ntohs(address.sin_port);
    return true;
  }

  void Accept() {
    acceptor_.async_wait(tcp::acceptor::wait_read, [self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->AcceptReady();
    });
  }

  void Close();
  // Makes room for one more connection; false when every connection is busy.
  bool MakeRoom();

  DisplayServer::Impl& impl;
  const bool content;
  int port = 0;
  std::list<HttpSession*> sessions;  // oldest first

 private:
  void AcceptReady();

  tcp::acceptor acceptor_;
  asio::steady_timer retry_;
};

// One HTTP connection: requests are read whole, within bounds and a deadline, checked, and answered
// in order; a WebSocket upgrade to /ws hands the connection over to a Page.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(std::shared_ptr<Listener> listener, tcp::socket socket)
      : listener_(std::move(listener)), stream_(std::move(socket)) {
    listener_->sessions.push_back(this);
    self_ = std::prev(listener_->sessions.end());
  }
  ~HttpSession() { Unlist(); }

  void Start() { ReadRequest(); }

  // Ends the connection at once (its pending operations fail and release the session).
  void Close() {
    Unlist();
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.socket().close(ec);
  }

  // Waiting for a request, or lingering after the last answer.
  bool waiting() const { return waiting_; }

 private:
  void Unlist() {
    if (!listed_) return;
    listed_ = false;
    listener_->sessions.erase(self_);
  }

  void ReadRequest() {
    waiting_ = true;
    parser_.emplace();
    parser_->header_limit(kMaxHeadBytes);
    parser_->body_limit(kMaxInputBytes);
    // One deadline for the whole request, however slowly it trickles in.
    stream_.expires_after(listener_->impl.options.request_deadline);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRequest(ec); });
  }

  void OnRequest(beast::error_code ec) {
    waiting_ = false;
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
      return Answer(Status(http::status::request_header_fields_too_large), true, false);
    }
    if (ec == http::error::body_limit) return Answer(Status(http::status::payload_too_large), true, false);
    if (ec) {
      // Gone, too slow, or closed by us: nothing to answer. Otherwise the request was malformed.
      if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == beast::error::timeout ||
          ec.category() == asio::error::get_system_category() || ec.category() == asio::error::get_misc_category()) {
        return;
      }
      return Answer(Status(http::status::bad_request), true, false);
    }

    Request& req = parser_->get();
    const beast::string_view target = req.target();
    const size_t mark = target.find('?');
    const std::string_view raw_path(target.data(), mark == beast::string_view::npos ? target.size() : mark);
    const std::string_view query = mark == beast::string_view::npos
                                       ? std::string_view()
                                       : std::string_view(target.data() + mark + 1, target.size() - mark - 1);
    std::string path;
    const bool head = req.method() == http::verb::head;
    if (!PercentDecode(raw_path, &path) || path.find('\0') != std::string::npos || path.empty() || path[0] != '/') {
      return Answer(Status(http::status::bad_request), true, head);
    }
    DisplayServer::Impl& impl = listener_->impl;
    if (!impl.Allowed(req, path, query, listener_->content, listener_->port)) {
      // And the connection ends, so that requests piled up behind this one cannot keep it busy.
      return Answer(Status(http::status::forbidden, "forbidden\n"), true, head);
    }
    // Bodies are taken as sent: a coding would have to be undone, and then its size is the
    // sender's to choose.
    if (req.count(http::field::content_encoding) != 0) {
      return Answer(Status(http::status::unsupported_media_type), !req.keep_alive(), head);
    }
    if (!listener_->content && path == "/ws") {
      // Browsers always send Origin with a WebSocket, and Allowed has checked it when present.
      if (!websocket::is_upgrade(req) || req.count(http::field::origin) != 1) {
        return Answer(Status(http::status::bad_request), true, head);
      }
      Unlist();
      std::make_shared<Page>(impl, std::move(stream_))->Accept(std::move(req));
      return;
    }
    Answer(impl.Route(req, path, listener_->content), !req.keep_alive(), head);
  }

  void Answer(Reply reply, bool close, bool head) {
    auto res = std::make_shared<http::response<http::string_body>>(reply.status, 11);
    res->set(http::field::cache_control, "no-store");
    res->set("X-Content-Type-Options", "nosniff");
    res->set("Referrer-Policy", "no-referrer");
    if (!listener_->content) {
      res->set("X-Frame-Options", "DENY");
      res->set("Content-Security-Policy", listener_->impl.page_policy);
    } else if (!reply.policy.empty()) {
      res->set("Content-Security-Policy", reply.policy);
    }
    if (!reply.type.empty()) res->set(http::field::content_type, reply.type);
    res->body() = std::move(reply.body);
    res->keep_alive(!close);
    res->prepare_payload();
    if (head) res->body().clear();  // the length stays in the header
    stream_.expires_after(kWriteDeadline);
    http::async_write(stream_, *res, [self = shared_from_this(), res, close](beast::error_code ec, size_t) {
      if (ec) return;
      if (close) return self->Linger();
      self->ReadRequest();
    });
  }

  void Linger() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return;
    stream_.expires_after(kLingerTime);
    waiting_ = true;  // nothing more for it to do: the first to make room for a new connection
    Drain();
  }

  void Drain() {
    stream_.async_read_some(asio::buffer(drain_), [self = shared_from_this()](beast::error_code ec, size_t n) {
      self->drained_ += n;
      if (!ec && self->drained_ < kLingerBytes) self->Drain();
    });
  }

  std::shared_ptr<Listener> listener_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_{kReadBufferBytes};
  std::optional<http::request_parser<http::string_body>> parser_;
  std::list<HttpSession*>::iterator self_;
  bool listed_ = true;
  bool waiting_ = false;
  std::array<char, 4096> drain_;
  size_t drained_ = 0;
};

void Listener::AcceptReady() {
  for (int i = 0; i < 64; ++i) {
    const int fd = ::accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: free one if we can, and try again shortly either way.
        MakeRoom();
        retry_.expires_after(std::chrono::milliseconds(50));
        retry_.async_wait([self = shared_from_this()](beast::error_code ec) {
          if (!ec) self->Accept();
        });
        return;
      }
      break;  // EAGAIN: nothing more waits
    }
    if (sessions.size() >= kMaxConnections && !MakeRoom()) {
      ::close(fd);
      continue;
    }
    tcp::socket socket(acceptor_.get_executor());
    beast::error_code ec;
    socket.assign(tcp::v4(), fd, ec);
    if (ec) {
      ::close(fd);
      continue;
    }
    // Scene messages are small and follow each other closely; waiting to fill a segment (Nagle)
    // would hold one back until the page acknowledges the one before.
    socket.set_option(tcp::no_delay(true), ec);
    std::make_shared<HttpSession>(shared_from_this(), std::move(socket))->Start();
  }
  Accept();
}

bool Listener::MakeRoom() {
  for (HttpSession* session : sessions) {
    if (session->waiting()) {
      session->Close();
      return true;
    }
  }
  return false;
}

void Listener::Close() {
  beast::error_code ec;
  acceptor_.close(ec);
  retry_.cancel();
  while (!sessions.empty()) sessions.front()->Close();
}

}  // namespace

void DisplayServer::Impl::Publish(bool force) {
  const uint64_t version = SceneVersion();
  if (!force && version == published_version) return;
  published_version = version;
  auto pieces = std::make_shared<const ScenePieces>(SplitScene(BuildScene()));
  std::shared_ptr<const std::string> message;
  if (!published) {
    message = std::make_shared<const std::string>(FullSceneMessage(*pieces));
  } else if (auto patch = ScenePatch(*published, *pieces)) {
    message = std::make_shared<const std::string>(std::move(*patch));
  }
  published = pieces;
  PostToIo([this, pieces, message] {
    scene = pieces;
    full_scene.reset();
    if (!message) return;
    for (const auto& page : pages) page->Send(message, true);
  });
}

bool DisplayServer::Impl::PostToIo(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(io_mutex);
  if (!io) return false;
  asio::post(*io, std::move(task));
  return true;
}

std::shared_ptr<const std::string> DisplayServer::Impl::FullScene() {
  if (!full_scene) {
    full_scene = std::make_shared<const std::string>(scene ? FullSceneMessage(*scene)
                                                           : FullSceneMessage(ScenePieces{0, "{}", "[]", {}, {}}));
  }
  return full_scene;
}

void DisplayServer::Impl::AddPage(const std::shared_ptr<Page>& page) {
  if (stopping) return page->Bye("exit");
  pages.push_back(page);
  if (scene) page->Send(FullScene(), true);
  if (pages.size() > kMaxPages) pages.front()->Bye("replaced");
}

void DisplayServer::Impl::RemovePage(const Page* page) {
  std::erase_if(pages, [page](const std::shared_ptr<Page>& p) { return p.get() == page; });
}

void DisplayServer::Impl::PageEnded() {
  {
    std::lock_guard<std::mutex> lock(end_mutex);
    --live_pages;
  }
  ended.notify_all();
}

void DisplayServer::Impl::Shutdown() {
  stopping = true;
  if (ui_listener) ui_listener->Close();
  if (content_listener) content_listener->Close();
  const auto leaving = pages;
  for (const auto& page : leaving) page->Bye("exit");
  {
    std::lock_guard<std::mutex> lock(end_mutex);
    goodbyes_sent = true;
  }
  ended.notify_all();
}

bool DisplayServer::Impl::Allowed(const Request& req, const std::string& path, std::string_view query, bool content,
                                  int port) const {
  const std::string& secret = content ? content_token : token;
  if (FieldCount(req, "Host") != 1) return false;
  const std::string host = Field(req, "Host");
  const std::string suffix = ":" + std::to_string(port);
  if (host != "127.0.0.1" + suffix && host != "localhost" + suffix) return false;
  // Browsers send Origin on every cross-origin request, on same-origin POSTs and on every
  // WebSocket; when present it must be this listener.
  if (FieldCount(req, "Origin") != 0) {
    if (FieldCount(req, "Origin") != 1 || Field(req, "Origin") != "http://" + host) return false;
  }
  // A document's images and styles are fetched by relative address, which cannot carry a query:
  // on the content listener the token may lead the path instead ("/c/TOKEN/...").
  if (content && path.rfind("/c/", 0) == 0) {
    const size_t end = path.find('/', 3);
    return end != std::string::npos && SameSecret(std::string_view(path).substr(3, end - 3), secret);
  }
  if (FieldCount(req, "X-Glossa-Token") != 0) {
    return FieldCount(req, "X-Glossa-Token") == 1 && SameSecret(Field(req, "X-Glossa-Token"), secret);
  }
  std::string value;
  return CountParam(query, "token", &value) == 1 && SameSecret(value, secret);
}

Reply DisplayServer::Impl::Route(const Request& req, const std::string& path, bool content) {
  const bool get = req.method() == http::verb::get || req.method() == http::verb::head;
  if (!content) {
    if (path == "/input") {
      return req.method() == http::verb::post ? TakeInput(req) : Status(http::status::method_not_allowed);
    }
    if (!get) return Status(http::status::not_found);
    if (path == "/") return ServePage();
    if (path == "/app.js") return ServeFile("app.js", "text/javascript; charset=utf-8");
    if (path == "/controls.js") return ServeFile("controls.js", "text/javascript; charset=utf-8");
    if (path == "/style.css") return ServeFile("style.css", "text/css; charset=utf-8");
    if (path.rfind("/res/", 0) == 0) return ServeResource(path.substr(5));
    return Status(http::status::not_found);
  }
  // Allowed has checked the token that leads these paths.
  constexpr size_t kPrefix = 3 + 32 + 1;  // "/c/TOKEN/"
  if (!get || path.rfind("/c/", 0) != 0 || path.size() <= kPrefix || path[kPrefix - 1] != '/') {
    return Status(http::status::not_found);
  }
  const std::string_view rest = std::string_view(path).substr(kPrefix);
  if (rest.rfind("doc/", 0) == 0) {
    const std::string_view numbers = rest.substr(4);
    const size_t slash = numbers.find('/');
    if (slash == std::string_view::npos) return Status(http::status::not_found);
    return ServeDocument(numbers.substr(0, slash), numbers.substr(slash + 1));
  }
  if (rest.rfind("files/", 0) == 0 && rest.size() > 6) return ServeProgramFile(std::string(rest.substr(6)));
  return Status(http::status::not_found);
}

Reply DisplayServer::Impl::ServePage() {
  Reply reply;
  if (!ReadFile(fs::path(options.web_root) / "index.html", &reply.body)) return Status(http::status::not_found);
  ReplaceAll(&reply.body, "{{TOKEN}}", token);
  ReplaceAll(&reply.body, "{{CONTENT_TOKEN}}", content_token);
  ReplaceAll(&reply.body, "{{CONTENT_PORT}}", std::to_string(content_port.load()));
  reply.type = "text/html; charset=utf-8";
  return reply;
}

Reply DisplayServer::Impl::ServeFile(const char* name, const char* type) {
  Reply reply;
  if (!ReadFile(fs::path(options.web_root) / name, &reply.body)) return Status(http::status::not_found);
  reply.type = type;
  return reply;
}

Reply DisplayServer::Impl::ServeResource(const std::string& name) {
  // Only [A-Za-z0-9_.-], and no leading dot, which would still name "..", "." or a hidden file.
  const char* type = ImageType(name);
  if (name.empty() || name.size() > 64 || name.front() == '.' || type == nullptr ||
      name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-") !=
          std::string::npos) {
    return Status(http::status::not_found);
  }
  std::error_code ec;
  const fs::path path = fs::path(options.web_root) / "res" / name;
  Reply reply;
  if (fs::is_symlink(path, ec) || !fs::is_regular_file(path, ec) || !ReadFile(path, &reply.body)) {
    return Status(http::status::not_found);
  }
  reply.type = type;
  return reply;
}

// /c/TOKEN/doc/KEY/VERSION: the HTML text of a browser control. Its relative addresses (the
// phonetic images, for one) name program-folder files.
Reply DisplayServer::Impl::ServeDocument(std::string_view key_text, std::string_view version_text) {
  if (!AllDigits(key_text, 10) || !AllDigits(version_text, 19)) return Status(http::status::not_found);
  const uint64_t key = std::stoull(std::string(key_text));
  const uint64_t version = std::stoull(std::string(version_text));
  const auto html = key > UINT32_MAX ? nullptr : BrowserDocument(static_cast<uint32_t>(key), version);
  if (!html) return Status(http::status::not_found);
  const std::string nonce = RandomToken();
  Reply reply;
  reply.policy = ContentPolicy(ui_port, nonce);
  reply.body = InjectFrameHead(*html, ui_port, nonce, "/c/" + content_token + "/files/");
  reply.type = "text/html; charset=utf-8";
  return reply;
}

// /c/TOKEN/files/PATH: a file of the program folder.
Reply DisplayServer::Impl::ServeProgramFile(const std::string& relative) {
  bool html = false;
  const char* type = ContentType(relative, &html);
  fs::path path;
  Reply reply;
  if (type == nullptr ||
      !ResolveContentPath(options.content_root.empty() ? ProgramFolder() : options.content_root, relative, &path) ||
      !ReadFile(path, &reply.body)) {
    return Status(http::status::not_found);
  }
  reply.type = type;
  if (html) {
    const std::string nonce = RandomToken();
    reply.policy = ContentPolicy(ui_port, nonce);
    reply.body = InjectFrameHead(reply.body, ui_port, nonce, "");
  } else {
    reply.policy = ContentPolicy(ui_port, "");
  }
  return reply;
}

// POST /input: one event, for scripts and tools; the page sends its events over its WebSocket.
Reply DisplayServer::Impl::TakeInput(const Request& req) {
  if (Field(req, "Content-Type").rfind("application/json", 0) != 0) return Status(http::status::unsupported_media_type);
  std::string error;
  auto event = ParseInput(req.body(), &error);
  if (!event) return Status(http::status::bad_request, error);
  Loop().PostTask([event = std::move(*event)] { DeliverInput(event); });
  return Status(http::status::no_content);
}

DisplayServer::DisplayServer() : impl_(std::make_shared<Impl>()) {}

DisplayServer::~DisplayServer() { Stop(); }

bool DisplayServer::Start(const Options& options, std::string* error) {
  Impl& impl = *impl_;
  if (impl.io) {
    *error = "the display is already started";
    return false;
  }
  if (options.port < 0 || options.port > 65535) {
    *error = "port out of range";
    return false;
  }
  signal(SIGPIPE, SIG_IGN);
  impl.options = options;
  auto io = std::make_unique<asio::io_context>(1);
  auto ui = std::make_shared<Listener>(impl, *io, false);
  auto content = std::make_shared<Listener>(impl, *io, true);
  if (!ui->Bind(options.port) || !content->Bind(0)) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(options.port);
    return false;  // the listeners close their sockets as they go
  }
  impl.ui_port = ui->port;
  impl.content_port = content->port;
  // The page may use only its own origin, except that it frames documents of the content listener.
  const std::string ui_port = std::to_string(ui->port);
  const std::string content_port = std::to_string(content->port);
  impl.page_policy =
      "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self' ws://127.0.0.1:" +
      ui_port + " ws://localhost:" + ui_port + "; media-src 'self'; frame-src http://127.0.0.1:" + content_port +
      " http://localhost:" + content_port + "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
  impl.stopping = false;
  impl.goodbyes_sent = false;
  impl.scene.reset();
  impl.full_scene.reset();
  impl.published.reset();
  impl.ui_listener = ui;
  impl.content_listener = content;
  ui->Accept();
  content->Accept();
  {
    std::lock_guard<std::mutex> lock(impl.io_mutex);
    impl.io = std::move(io);
  }
  impl.io_thread = std::thread([io = impl.io.get()] {
    for (;;) {
      try {
        io->run();
        return;
      } catch (const std::exception& e) {
        // A handler that throws loses its connection, not the display.
        std::cerr << "glossa: display: " << e.what() << "\n";
      }
    }
  });

  impl.owns_idle = true;
  impl.previous_idle = Loop().on_idle;
  impl.published_version = 0;
  std::weak_ptr<Impl> weak = impl_;
  Loop().on_idle = [weak, previous = impl.previous_idle] {
    if (previous) previous();
    if (auto self = weak.lock()) self->Publish(false);
  };
  Loop().PostTask([weak] {
    if (auto self = weak.lock(); self && self->owns_idle) self->Publish(true);
  });
  // Only web addresses leave the program; anything else asked for is dropped here. The newest page
  // opens them, since every open page would open a tab otherwise.
  SetExternalUrlOpener([weak](const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return;
    auto self = weak.lock();
    if (!self) return;
    auto message = std::make_shared<const std::string>(
        json{{"type", "open"}, {"url", url}}.dump(-1, ' ', false, json::error_handler_t::replace));
    Impl* impl = self.get();
    self->PostToIo([impl, message] {
      if (!impl->pages.empty()) impl->pages.back()->Send(message, false);
    });
  });
  return true;
}

std::string DisplayServer::Address() const {
  if (impl_->ui_port == 0) return {};
  return "http://127.0.0.1:" + std::to_string(impl_->ui_port.load()) + "/?token=" + impl_->token;
}

int DisplayServer::port() const { return impl_->ui_port; }
int DisplayServer::content_port() const { return impl_->content_port; }
const std::string& DisplayServer::token() const { return impl_->token; }
const std::string& DisplayServer::content_token() const { return impl_->content_token; }

void DisplayServer::BringToFront() {
  Impl* impl = impl_.get();
  impl->PostToIo([impl] {
    static const auto focus = std::make_shared<const std::string>(R"({"type":"focus"})");
    for (const auto& page : impl->pages) page->Send(focus, false);
  });
}

void DisplayServer::Stop() {
  Impl& impl = *impl_;
  if (!impl.io) return;
  Impl* self = &impl;
  impl.PostToIo([self] { self->Shutdown(); });
  {
    // The pages take their goodbye and close in order; one that does not is cut off.
    std::unique_lock<std::mutex> lock(impl.end_mutex);
    impl.ended.wait_for(lock, kGoodbyeWait, [&] { return impl.goodbyes_sent && impl.live_pages == 0; });
  }
  impl.io->stop();
  if (impl.io_thread.joinable()) impl.io_thread.join();
  // What is left of the connections goes with the context, which owns it through its handlers.
  impl.pages.clear();
  impl.ui_listener.reset();
  impl.content_listener.reset();
  impl.scene.reset();
  impl.full_scene.reset();
  {
    std::unique_ptr<asio::io_context> io;
    {
      std::lock_guard<std::mutex> lock(impl.io_mutex);
      io = std::move(impl.io);
    }
    io.reset();
  }
  impl.ui_port = impl.content_port = 0;
  if (impl.owns_idle) {
    SetExternalUrlOpener(nullptr);
    Loop().on_idle = std::move(impl.previous_idle);
    impl.previous_idle = nullptr;
    impl.owns_idle = false;
  }
}

}  // namespace glossa::ui
