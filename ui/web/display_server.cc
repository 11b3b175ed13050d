// The display's HTTP listeners: page files, the scene stream, page input, and the request checks.
#include "ui/web/display_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/program_folder.h"
#include "platform/text.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/message_loop.h"
#include "ui/scene.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

using nlohmann::json;

// The page sends one small event per request; text edits are the largest.
constexpr size_t kMaxInputBytes = 64 * 1024;
// Each open stream holds a listener thread, so only the newest pages keep one.
constexpr size_t kMaxStreams = 4;
constexpr size_t kListenerThreads = 12;
// A comment line now and then finds streams whose page went away, freeing their thread.
constexpr auto kStreamPing = std::chrono::seconds(15);
// Pointer positions outside the work area are legal while a drag is captured, but only this far.
constexpr double kCoordinateLimit = 8192;
constexpr auto kStartWait = std::chrono::seconds(5);
// Longer link addresses are not links a dictionary page makes.
constexpr size_t kMaxHrefChars = 8192;
// Program-folder files larger than this are not documents or their images.
constexpr uintmax_t kMaxContentFileBytes = 32u << 20;
// The program may ask for several new tabs before a page takes them; older requests are dropped.
constexpr size_t kMaxPendingOpens = 8;

namespace fs = std::filesystem;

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
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *out = buffer.str();
  return true;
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

// Parses one input event of the page. Returns the framework call to run on the UI thread, or an
// empty function with the reason in *error. Unknown fields are refused too, so that a page and a
// program that disagree about the format fail loudly instead of half-working.
std::function<void()> ParseInput(const std::string& body, std::string* error) {
  const json event = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (event.is_discarded() || !event.is_object()) {
    *error = "not a JSON object";
    return nullptr;
  }
  const auto type_it = event.find("type");
  if (type_it == event.end() || !type_it->is_string()) {
    *error = "no type";
    return nullptr;
  }
  const std::string type = type_it->get<std::string>();
  auto only = [&](std::initializer_list<std::string_view> allowed) {
    for (const auto& [name, value] : event.items()) {
      if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
        *error = "unexpected field " + name;
        return false;
      }
    }
    return true;
  };
  auto coordinate = [&](const char* name, int* out) {
    const auto it = event.find(name);
    if (it == event.end() || !it->is_number()) {
      *error = std::string("bad ") + name;
      return false;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v)) {
      *error = std::string("bad ") + name;
      return false;
    }
    *out = static_cast<int>(std::lround(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
    return true;
  };
  auto control_key = [&](uint32_t* out) {
    const auto it = event.find("key");
    if (it == event.end() || !it->is_number_unsigned() || it->get<uint64_t>() > UINT32_MAX) {
      *error = "bad key";
      return false;
    }
    *out = static_cast<uint32_t>(it->get<uint64_t>());
    return true;
  };

  if (type == "down" || type == "move" || type == "up") {
    int x = 0, y = 0;
    if (!only({"type", "x", "y"}) || !coordinate("x", &x) || !coordinate("y", &y)) return nullptr;
    const TouchPhase phase = type == "down" ? TouchPhase::kDown : type == "move" ? TouchPhase::kMove : TouchPhase::kUp;
    return [phase, x, y] { DeliverPointer(phase, x, y); };
  }
  if (type == "text") {
    uint32_t key = 0;
    if (!only({"type", "key", "text"}) || !control_key(&key)) return nullptr;
    const auto it = event.find("text");
    if (it == event.end() || !it->is_string()) {
      *error = "bad text";
      return nullptr;
    }
    return [key, text = Utf8ToUtf16(it->get<std::string>())] { DeliverText(key, text); };
  }
  if (type == "focus") {
    uint32_t key = 0;
    if (!only({"type", "key", "focused"}) || !control_key(&key)) return nullptr;
    const auto it = event.find("focused");
    if (it == event.end() || !it->is_boolean()) {
      *error = "bad focused";
      return nullptr;
    }
    return [key, focused = it->get<bool>()] { DeliverFocus(key, focused); };
  }
  if (type == "link") {
    uint32_t key = 0;
    if (!only({"type", "key", "href"}) || !control_key(&key)) return nullptr;
    const auto it = event.find("href");
    if (it == event.end() || !it->is_string() || it->get_ref<const std::string&>().size() > kMaxHrefChars) {
      *error = "bad href";
      return nullptr;
    }
    return [key, href = Utf8ToUtf16(it->get<std::string>())] { DeliverLink(key, href); };
  }
  if (type == "home") {
    if (!only({"type"})) return nullptr;
    return [] { DeliverHomeKey(); };
  }
  if (type == "close") {
    if (!only({"type"})) return nullptr;
    return [] { DeliverClose(); };
  }
  *error = "unknown type";
  return nullptr;
}

}  // namespace

struct DisplayServer::Impl {
  // One open scene stream.
  struct Stream {
    uint64_t sent_scene = 0;
    uint64_t sent_focus = 0;
    uint64_t sent_open = 0;
    bool replaced = false;
  };

  const std::string token = RandomToken();
  // Documents know the content listener's address, so it has a token of its own: a document that
  // reads its address learns nothing that opens the UI listener.
  const std::string content_token = RandomToken();

  // Set by Start before the listeners run, cleared by Stop after they ended; UI thread.
  std::string web_root;
  std::string content_root;  // empty: ProgramFolder() at each request
  std::unique_ptr<httplib::Server> ui;
  std::unique_ptr<httplib::Server> content;
  std::thread ui_thread;
  std::thread content_thread;
  std::atomic<int> ui_port{0};
  std::atomic<int> content_port{0};
  bool owns_idle = false;
  std::function<void()> previous_idle;
  uint64_t published_version = 0;

  // Shared with the stream threads.
  std::mutex mutex;
  std::condition_variable changed;
  std::string scene;
  uint64_t scene_serial = 0;
  uint64_t focus_serial = 0;
  uint64_t open_serial = 0;
  std::deque<std::pair<uint64_t, std::string>> opens;  // (serial, address), oldest first
  bool stopping = false;
  std::deque<std::shared_ptr<Stream>> streams;  // oldest first

  // UI thread. Serialises the scene when it changed since the last time (or always, if `force`).
  void Publish(bool force) {
    const uint64_t version = SceneVersion();
    if (!force && version == published_version) return;
    published_version = version;
    std::string text = BuildScene().dump(-1, ' ', false, json::error_handler_t::replace);
    {
      std::lock_guard<std::mutex> lock(mutex);
      scene = std::move(text);
      ++scene_serial;
    }
    changed.notify_all();
  }

  // Takes the address of the external browser (UI thread): the newest page opens it in a new tab.
  void OpenInNewTab(const std::string& url) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      opens.emplace_back(++open_serial, url);
      if (opens.size() > kMaxPendingOpens) opens.pop_front();
    }
    changed.notify_all();
  }

  bool Allowed(const httplib::Request& req, int port) const {
    const bool is_content = port == content_port.load();
    const std::string& secret = is_content ? content_token : token;
    if (req.get_header_value_count("Host") != 1) return false;
    const std::string host = req.get_header_value("Host");
    const std::string suffix = ":" + std::to_string(port);
    if (host != "127.0.0.1" + suffix && host != "localhost" + suffix) return false;
    // Browsers send Origin on every cross-origin request and on same-origin POSTs; when present it
    // must be this listener.
    if (req.has_header("Origin")) {
      if (req.get_header_value_count("Origin") != 1 || req.get_header_value("Origin") != "http://" + host) return false;
    }
    // A document's images and styles are fetched by relative address, which cannot carry a query:
    // on the content listener the token may lead the path instead ("/c/TOKEN/...").
    if (is_content && req.path.rfind("/c/", 0) == 0) {
      const size_t end = req.path.find('/', 3);
      return end != std::string::npos && SameSecret(std::string_view(req.path).substr(3, end - 3), secret);
    }
    if (req.has_header("X-Glossa-Token")) {
      return req.get_header_value_count("X-Glossa-Token") == 1 &&
             SameSecret(req.get_header_value("X-Glossa-Token"), secret);
    }
    return req.get_param_value_count("token") == 1 && SameSecret(req.get_param_value("token"), secret);
  }

  void ServePage(const httplib::Request&, httplib::Response& res) {
    std::string page;
    if (!ReadFile(std::filesystem::path(web_root) / "index.html", &page)) {
      res.status = 404;
      return;
    }
    ReplaceAll(&page, "{{TOKEN}}", token);
    ReplaceAll(&page, "{{CONTENT_TOKEN}}", content_token);
    ReplaceAll(&page, "{{CONTENT_PORT}}", std::to_string(content_port.load()));
    res.set_content(page, "text/html; charset=utf-8");
  }

  void ServeFile(const char* name, const char* type, httplib::Response& res) {
    std::string body;
    if (!ReadFile(std::filesystem::path(web_root) / name, &body)) {
      res.status = 404;
      return;
    }
    res.set_content(body, type);
  }

  void ServeResource(const httplib::Request& req, httplib::Response& res) {
    // The route admits only [A-Za-z0-9_.-]; a leading dot would still name "..", "." or a hidden file.
    const std::string name = req.matches[1];
    const char* type = ImageType(name);
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::path(web_root) / "res" / name;
    std::string body;
    if (name.front() == '.' || type == nullptr || std::filesystem::is_symlink(path, ec) ||
        !std::filesystem::is_regular_file(path, ec) || !ReadFile(path, &body)) {
      res.status = 404;
      return;
    }
    res.set_content(body, type);
  }

  // GET /c/TOKEN/doc/KEY/VERSION: the HTML text of a browser control. Its relative addresses (the
  // phonetic images, for one) name program-folder files.
  void ServeDocument(const httplib::Request& req, httplib::Response& res) {
    uint64_t key = 0, version = 0;
    try {
      key = std::stoull(req.matches[1]);
      version = std::stoull(req.matches[2]);
    } catch (const std::exception&) {
      res.status = 404;
      return;
    }
    const auto html = key > UINT32_MAX ? nullptr : BrowserDocument(static_cast<uint32_t>(key), version);
    if (!html) {
      res.status = 404;
      return;
    }
    const std::string nonce = RandomToken();
    res.set_header("Content-Security-Policy", ContentPolicy(ui_port, nonce));
    res.set_content(InjectFrameHead(*html, ui_port, nonce, "/c/" + content_token + "/files/"),
                    "text/html; charset=utf-8");
  }

  // GET /c/TOKEN/files/PATH: a file of the program folder.
  void ServeProgramFile(const httplib::Request& req, httplib::Response& res) {
    const std::string relative = req.matches[1];
    bool html = false;
    const char* type = ContentType(relative, &html);
    fs::path path;
    std::string body;
    if (type == nullptr ||
        !ResolveContentPath(content_root.empty() ? ProgramFolder() : content_root, relative, &path) ||
        !ReadFile(path, &body)) {
      res.status = 404;
      return;
    }
    if (html) {
      const std::string nonce = RandomToken();
      res.set_header("Content-Security-Policy", ContentPolicy(ui_port, nonce));
      res.set_content(InjectFrameHead(body, ui_port, nonce, ""), type);
    } else {
      res.set_header("Content-Security-Policy", ContentPolicy(ui_port, ""));
      res.set_content(body, type);
    }
  }

  // The stream's callbacks run on its listener thread, which Stop joins before the Impl can go.
  void ServeEvents(httplib::Response& res) {
    Impl* self = this;
    auto stream = std::make_shared<Stream>();
    {
      std::lock_guard<std::mutex> lock(mutex);
      stream->sent_focus = focus_serial;
      stream->sent_open = open_serial;
      streams.push_back(stream);
      if (streams.size() > kMaxStreams) {
        streams.front()->replaced = true;
        streams.pop_front();
      }
    }
    changed.notify_all();
    res.set_chunked_content_provider(
        "text/event-stream",
        [self, stream](size_t, httplib::DataSink& sink) {
          std::string out;
          bool end = false;
          {
            std::unique_lock<std::mutex> lock(self->mutex);
            self->changed.wait_for(lock, kStreamPing, [&] {
              return self->stopping || stream->replaced || self->scene_serial != stream->sent_scene ||
                     self->focus_serial != stream->sent_focus || self->open_serial != stream->sent_open;
            });
            if (self->stopping || stream->replaced) {
              out = std::string("event: bye\ndata: ") + (self->stopping ? "exit" : "replaced") + "\n\n";
              end = true;
            } else {
              if (self->scene_serial != stream->sent_scene) {
                out += "event: scene\ndata: " + self->scene + "\n\n";
                stream->sent_scene = self->scene_serial;
              }
              if (self->focus_serial != stream->sent_focus) {
                out += "event: focus\ndata: {}\n\n";
                stream->sent_focus = self->focus_serial;
              }
              // A new tab is opened by the newest page only, or every open page would open one.
              if (self->open_serial != stream->sent_open) {
                if (!self->streams.empty() && self->streams.back() == stream) {
                  for (const auto& [serial, url] : self->opens) {
                    if (serial <= stream->sent_open) continue;
                    out += "event: open\ndata: " +
                           json{{"url", url}}.dump(-1, ' ', false, json::error_handler_t::replace) + "\n\n";
                  }
                }
                stream->sent_open = self->open_serial;
              }
              if (out.empty()) out = ": ping\n\n";
            }
          }
          if (!sink.write(out.data(), out.size())) return false;
          if (end) sink.done();
          return true;
        },
        [self, stream](bool) {
          std::lock_guard<std::mutex> lock(self->mutex);
          std::erase(self->streams, stream);
        });
  }

  static void TakeInput(const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
      res.status = 415;
      return;
    }
    std::string error;
    auto deliver = ParseInput(req.body, &error);
    if (!deliver) {
      res.status = 400;
      res.set_content(error, "text/plain; charset=utf-8");
      return;
    }
    Loop().PostTask(std::move(deliver));
    res.status = 204;
  }
};

namespace {

// Socket set-up, before binding. Unlike the library's default, no SO_REUSEPORT: a second process must
// not share our port. And programs we start must not inherit the listening socket.
void PrepareSockets(httplib::Server& server) {
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    fcntl(sock, F_SETFD, FD_CLOEXEC);
  });
}

bool Bind(httplib::Server& server, int wanted, std::atomic<int>* port) {
  PrepareSockets(server);
  if (wanted == 0) {
    const int bound = server.bind_to_any_port("127.0.0.1");
    if (bound <= 0) return false;
    port->store(bound);
    return true;
  }
  if (!server.bind_to_port("127.0.0.1", wanted)) return false;
  port->store(wanted);
  return true;
}

// Applied to both listeners once bound: the common response headers, the request checks and limits.
// The handlers live in the server, which `impl` owns and outlives.
void Configure(httplib::Server& server, DisplayServer::Impl* impl, int port, httplib::Headers headers) {
  headers.emplace("Cache-Control", "no-store");
  headers.emplace("X-Content-Type-Options", "nosniff");
  headers.emplace("Referrer-Policy", "no-referrer");
  server.set_default_headers(std::move(headers));
  server.set_pre_routing_handler([impl, port](const httplib::Request& req, httplib::Response& res) {
    if (impl->Allowed(req, port)) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 403;
    res.set_content("forbidden\n", "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_payload_max_length(kMaxInputBytes);
  // Short keep-alive, so that Stop does not wait long for idle browser connections.
  server.set_keep_alive_timeout(1);
  server.new_task_queue = [] { return new httplib::ThreadPool(kListenerThreads); };
}

bool WaitRunning(const httplib::Server& server) {
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (!server.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

DisplayServer::DisplayServer() : impl_(std::make_shared<Impl>()) {}

DisplayServer::~DisplayServer() { Stop(); }

bool DisplayServer::Start(const Options& options, std::string* error) {
  Impl& impl = *impl_;
  if (impl.ui) {
    *error = "the display is already started";
    return false;
  }
  if (options.port < 0 || options.port > 65535) {
    *error = "port out of range";
    return false;
  }
  signal(SIGPIPE, SIG_IGN);
  impl.web_root = options.web_root;
  impl.content_root = options.content_root;
  {
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.stopping = false;
  }
  impl.ui = std::make_unique<httplib::Server>();
  impl.content = std::make_unique<httplib::Server>();

  httplib::Server& ui = *impl.ui;
  httplib::Server& content = *impl.content;
  if (!Bind(ui, options.port, &impl.ui_port) || !Bind(content, 0, &impl.content_port)) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(options.port);
    impl.ui.reset();
    impl.content.reset();
    impl.ui_port = impl.content_port = 0;
    return false;
  }

  // The page may use only its own origin, except that it frames documents of the content listener.
  const std::string content_origin = "http://127.0.0.1:" + std::to_string(impl.content_port.load());
  Configure(ui, &impl, impl.ui_port,
            {{"X-Frame-Options", "DENY"},
             {"Content-Security-Policy",
              "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
              "media-src 'self'; frame-src " +
                  content_origin + " http://localhost:" + std::to_string(impl.content_port.load()) +
                  "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"}});
  Impl* self = &impl;
  ui.Get("/", [self](const auto& req, auto& res) { self->ServePage(req, res); });
  ui.Get("/app.js",
         [self](const auto&, auto& res) { self->ServeFile("app.js", "text/javascript; charset=utf-8", res); });
  ui.Get("/controls.js",
         [self](const auto&, auto& res) { self->ServeFile("controls.js", "text/javascript; charset=utf-8", res); });
  ui.Get("/style.css",
         [self](const auto&, auto& res) { self->ServeFile("style.css", "text/css; charset=utf-8", res); });
  ui.Get(R"(/res/([A-Za-z0-9_.\-]{1,64}))", [self](const auto& req, auto& res) { self->ServeResource(req, res); });
  ui.Get("/events", [self](const auto&, auto& res) { self->ServeEvents(res); });
  ui.Post("/input", [](const auto& req, auto& res) { Impl::TakeInput(req, res); });
  Configure(content, &impl, impl.content_port, {});
  content.Get(R"(/c/[0-9a-f]{32}/doc/([0-9]{1,10})/([0-9]{1,19}))",
              [self](const auto& req, auto& res) { self->ServeDocument(req, res); });
  content.Get(R"(/c/[0-9a-f]{32}/files/(.+))",
              [self](const auto& req, auto& res) { self->ServeProgramFile(req, res); });

  impl.ui_thread = std::thread([&ui] { ui.listen_after_bind(); });
  impl.content_thread = std::thread([&content] { content.listen_after_bind(); });
  // Stop must not race a listener that has not started its loop yet (it would miss the stop).
  if (!WaitRunning(ui) || !WaitRunning(content)) {
    *error = "the display's listeners did not start";
    Stop();
    return false;
  }

  impl.owns_idle = true;
  impl.previous_idle = Loop().on_idle;
  impl.published_version = 0;
  std::weak_ptr<Impl> weak = impl_;
  Loop().on_idle = [weak, previous = impl.previous_idle] {
    if (previous) previous();
    if (auto self = weak.lock()) self->Publish(false);
  };
  Loop().PostTask([weak] {
    if (auto self = weak.lock()) self->Publish(true);
  });
  // Only web addresses leave the program; anything else asked for is dropped here.
  SetExternalUrlOpener([weak](const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return;
    if (auto self = weak.lock()) self->OpenInNewTab(url);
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
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    ++impl_->focus_serial;
  }
  impl_->changed.notify_all();
}

void DisplayServer::Stop() {
  Impl& impl = *impl_;
  if (!impl.ui) return;
  {
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.stopping = true;
  }
  impl.changed.notify_all();
  impl.ui->stop();
  impl.content->stop();
  if (impl.ui_thread.joinable()) impl.ui_thread.join();
  if (impl.content_thread.joinable()) impl.content_thread.join();
  impl.ui.reset();
  impl.content.reset();
  impl.ui_port = impl.content_port = 0;
  if (impl.owns_idle) {
    SetExternalUrlOpener(nullptr);
    Loop().on_idle = std::move(impl.previous_idle);
    impl.previous_idle = nullptr;
    impl.owns_idle = false;
  }
}

}  // namespace glossa::ui
