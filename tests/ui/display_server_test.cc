// The display server over real loopback HTTP: request checks, page files, input and the pages' channel.
#include "ui/web/display_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "tests/ui/page_client.h"
#include "ui/controls.h"
#include "ui/headless_driver.h"
#include "ui/message_loop.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

namespace fs = std::filesystem;
using testing::PageClient;
// Upper bound for every wait in these tests: HTTP connect and read timeouts and the PumpUntil
// deadline, so a server that never answers fails the test after five seconds instead of hanging
// it.
constexpr auto kWait = std::chrono::seconds(5);

// Test window with one command button (id 7) and one single-line edit below it. It records every
// command id it receives and counts home-key presses, so tests can see which input sent to the
// server reached the program.
class Screen : public CMzWndEx {
 public:
  UiButton button;
  UiSingleLineEdit edit;
  std::vector<int> commands;
  int homes = 0;
  BOOL OnInitDialog() override {
    // Id 7 is the value the tap tests expect in commands; a tap at 20,20 falls inside this button,
    // and the input tests rely on that.
    button.SetID(7);
    button.SetPos(10, 10, 100, 50);
    button.SetText(u"OK");
    AddUiWin(&button);
    edit.SetPos(10, 100, 300, 50);
    AddUiWin(&edit);
    return 1;
  }
  void OnMzCommand(WPARAM wParam, LPARAM) override { commands.push_back(static_cast<int>(wParam)); }
  void OnShellHomeKey(UINT, WPARAM, LPARAM) override { ++homes; }
};

// Binary mode keeps the bytes on disk identical to `text`, which the body comparisons in the tests
// need.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Builds a throwaway tree with a web root (page files plus a res folder) and a program folder,
// each seeded with decoys named or containing SECRET that must never be served. Then it creates
// and shows Screen and starts the server on free ports.
class DisplayServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so after the call pattern holds the created
    // directory's path.
    char pattern[] = "/tmp/glossa-display-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    root_ = dir_ / "web";
    fs::create_directories(root_ / "res");
    // The {{TOKEN}} placeholder lets the page test check that the server puts the real token into
    // index.html.
    WriteFile(root_ / "index.html", "<meta name=\"glossa-token\" content=\"{{TOKEN}}\">");
    WriteFile(root_ / "app.js", "// page script");
    WriteFile(root_ / "style.css", "body {}");
    // Only the svg under res should be served; notes.txt, secret.svg outside res and the symlink
    // link.svg that points at it are all expected to be refused.
    WriteFile(root_ / "res" / "111.svg", "<svg/>");
    WriteFile(root_ / "res" / "notes.txt", "not an image");
    WriteFile(root_ / "secret.svg", "SECRET");
    fs::create_symlink(root_ / "secret.svg", root_ / "res" / "link.svg");
    program_ = dir_ / "program";
    fs::create_directories(program_ / "img" / "fonts");
    fs::create_directories(program_ / ".hidden");
    // The program page refers to an image in a nested folder; page.js, the dot-named folder and
    // file, and link.htm (a symlink to a file outside the folder) are decoys that must not be
    // served.
    WriteFile(program_ / "index.htm", "<!DOCTYPE html><p><img src=\"img/fonts/97.jpg\"></p>");
    WriteFile(program_ / "img" / "fonts" / "97.jpg", "JPEG");
    WriteFile(program_ / "page.js", "SECRET");
    WriteFile(program_ / ".hidden" / "a.htm", "SECRET");
    WriteFile(program_ / ".config.htm", "SECRET");
    WriteFile(dir_ / "outside.htm", "SECRET");
    fs::create_symlink(dir_ / "outside.htm", program_ / "link.htm");

    ASSERT_TRUE(screen_.Create(0, 0, 480, 720));
    // Shown, so taps sent through the server are hit-tested against its controls.
    screen_.Show(true);
    std::string error;
    // Port 0 asks for any free port. The server opens two listeners, a UI one and a separate
    // content one, and the checks below require both to be bound and distinct.
    ASSERT_TRUE(server_.Start({0, root_.string(), program_.string()}, &error)) << error;
    ASSERT_GT(server_.port(), 0);
    ASSERT_GT(server_.content_port(), 0);
    ASSERT_NE(server_.port(), server_.content_port());
  }

  void TearDown() override {
    // Stopping first closes the listeners before the folders they serve are deleted.
    server_.Stop();
    fs::remove_all(dir_);
  }

  // Runs the UI loop the way the program's loop does (messages, then the idle work) until `done`.
  template <typename Done>
  bool PumpUntil(Done done) {
    // Polls about every 2 ms. The display installs Loop().on_idle, so done() may only become true
    // after that handler runs. Returns false on timeout so callers can ASSERT on the result.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < deadline) {
      driver_.PumpUntilIdle();
      if (Loop().on_idle) Loop().on_idle();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  httplib::Client Client(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(kWait);
    client.set_read_timeout(kWait);
    return client;
  }

  // Sends the token in the header rather than the query. Returns -1 when no response arrives at
  // all, so a dropped connection never counts as a status.
  int PostInput(const std::string& body, const std::string& type = "application/json") {
    auto result = Client(server_.port()).Post("/input", {{"X-Glossa-Token", server_.token()}}, body, type.c_str());
    return result ? result->status : -1;
  }

  // The Host value the UI listener accepts as its own.
  std::string Host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

  fs::path dir_;
  fs::path root_;
  fs::path program_;
  HeadlessDriver driver_;
  Screen screen_;
  DisplayServer server_;
};

TEST_F(DisplayServerTest, AddressCarriesA128BitToken) {
  // 32 hex digits make a 128-bit token. A fresh server gets a different one, and the address
  // carries it in the query of the root path.
  EXPECT_EQ(server_.token().size(), 32u);
  EXPECT_EQ(server_.token().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(server_.token(), DisplayServer().token());
  EXPECT_EQ(server_.Address(), "http://" + Host() + "/?token=" + server_.token());
}

TEST_F(DisplayServerTest, RequestsNeedTheTokenAndTheListenersOwnHostAndOrigin) {
  const std::string token = server_.token();
  // Same length as the real token but all zeros, so only the value differs.
  const std::string wrong(token.size(), '0');
  const std::string port = std::to_string(server_.port());
  const std::string content_port = std::to_string(server_.content_port());
  struct Case {
    const char* what;
    bool content;  // ask the content listener
    bool post;
    std::string path;
    httplib::Headers headers;
    int status;
  };
  const Case cases[] = {
      {"no token", false, false, "/", {}, 403},
      {"wrong token", false, false, "/?token=" + wrong, {}, 403},
      {"token prefix", false, false, "/?token=" + token.substr(0, 31), {}, 403},
      {"second token", false, false, "/?token=" + wrong + "&token=" + token, {}, 403},
      {"token in query", false, false, "/?token=" + token, {}, 200},
      {"token in header", false, false, "/", {{"X-Glossa-Token", token}}, 200},
      {"wrong header wins", false, false, "/?token=" + token, {{"X-Glossa-Token", wrong}}, 403},
      {"localhost host", false, false, "/?token=" + token, {{"Host", "localhost:" + port}}, 200},
      {"foreign host", false, false, "/?token=" + token, {{"Host", "attacker.example:" + port}}, 403},
      {"host without port", false, false, "/?token=" + token, {{"Host", "127.0.0.1"}}, 403},
      {"other listener's host", false, false, "/?token=" + token, {{"Host", "127.0.0.1:" + content_port}}, 403},
      {"two hosts", false, false, "/?token=" + token, {{"Host", "127.0.0.1:" + port}, {"Host", "a.example"}}, 403},
      {"foreign origin", false, true, "/input?token=" + token, {{"Origin", "http://attacker.example"}}, 403},
      {"null origin", false, true, "/input?token=" + token, {{"Origin", "null"}}, 403},
      {"own origin", false, true, "/input?token=" + token, {{"Origin", "http://127.0.0.1:" + port}}, 204},
      {"no origin", false, true, "/input?token=" + token, {}, 204},
      {"content without token", true, false, "/", {}, 403},
      {"content with UI host", true, false, "/?token=" + token, {{"Host", "127.0.0.1:" + port}}, 403},
      {"content with UI token", true, false, "/?token=" + token, {}, 403},
      {"content, accepted", true, false, "/?token=" + server_.content_token(), {}, 404},
      {"content path token", true, false, "/c/" + server_.content_token() + "/files/missing.htm", {}, 404},
      {"content path with UI token", true, false, "/c/" + token + "/files/index.htm", {}, 403},
      {"content path, wrong token", true, false, "/c/" + wrong + "/files/index.htm", {}, 403},
      {"content path, UI host",
       true,
       false,
       "/c/" + server_.content_token() + "/files/index.htm",
       {{"Host", "127.0.0.1:" + port}},
       403},
      {"UI listener, content token", false, false, "/?token=" + server_.content_token(), {}, 403},
  };
  for (const Case& c : cases) {
    // A fresh client per case, aimed at whichever listener the case names.
    auto client = Client(c.content ? server_.content_port() : server_.port());
    auto result = c.post ? client.Post(c.path, c.headers, R"({"type":"move","x":1,"y":1})", "application/json")
                         : client.Get(c.path, c.headers);
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what;
    // A refused answer must leak neither the token nor any page markup.
    if (c.status == 403) EXPECT_EQ(result->body.find(token), std::string::npos) << c.what;
    if (c.status == 403) EXPECT_EQ(result->body.find("<p>"), std::string::npos) << c.what;
  }
  // Handles the move events queued by the accepted POSTs within this test.
  driver_.PumpUntilIdle();
}

TEST_F(DisplayServerTest, ServesThePageFilesWithProtectiveHeaders) {
  auto client = Client(server_.port());
  const httplib::Headers auth{{"X-Glossa-Token", server_.token()}};
  auto page = client.Get("/?token=" + server_.token());
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  // The served index is the file with {{TOKEN}} replaced by the token and nothing else changed.
  EXPECT_EQ(page->body, "<meta name=\"glossa-token\" content=\"" + server_.token() + "\">");
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  const std::string policy = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
  // frame-src names only the content listener, so the page can frame documents from there alone.
  EXPECT_NE(policy.find("frame-src http://127.0.0.1:" + std::to_string(server_.content_port())), std::string::npos)
      << policy;

  const std::pair<const char*, const char*> files[] = {
      {"/app.js", "text/javascript"}, {"/style.css", "text/css"}, {"/res/111.svg", "image/svg+xml"}};
  for (const auto& [path, type] : files) {
    auto result = client.Get(path, auth);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 200) << path;
    // rfind(type, 0) == 0 means Content-Type starts with type, which allows a charset suffix.
    EXPECT_EQ(result->get_header_value("Content-Type").rfind(type, 0), 0u) << path;
    EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store") << path;
  }
}

// Every path must be refused and must never return SECRET. The list covers dot-dot escapes written
// plain and percent-encoded, an encoded absolute path, a symlink leaving res, a non-svg file, a
// missing file, a file outside res and the folder itself.
TEST_F(DisplayServerTest, ResourcesComeOnlyFromTheResourceFolder) {
  auto client = Client(server_.port());
  client.set_url_encode(false);  // send the paths exactly as written
  const httplib::Headers auth{{"X-Glossa-Token", server_.token()}};
  for (const char* path :
       {"/res/../secret.svg", "/res/..%2fsecret.svg", "/res/%2e%2e%2fsecret.svg", "/res/..", "/res/.%2e/secret.svg",
        "/res/%2fetc%2fpasswd", "/res/link.svg", "/res/notes.txt", "/res/missing.svg", "/secret.svg", "/res/"}) {
    auto result = client.Get(path, auth);
    ASSERT_TRUE(result) << path;
    EXPECT_NE(result->status, 200) << path;
    EXPECT_EQ(result->body.find("SECRET"), std::string::npos) << path;
  }
}

TEST_F(DisplayServerTest, TapsTextFocusAndHomeReachTheProgram) {
  // Down and up both land inside the button, so fractional coordinates are accepted and the tap
  // yields command 7.
  EXPECT_EQ(PostInput(R"({"type":"down","x":20,"y":20})"), 204);
  EXPECT_EQ(PostInput(R"({"type":"up","x":20.4,"y":19.6})"), 204);
  EXPECT_TRUE(PumpUntil([&] { return !screen_.commands.empty(); }));
  EXPECT_EQ(screen_.commands, std::vector<int>{7});

  // Focus and text events address a control by its numeric key, not by position.
  const std::string key = std::to_string(screen_.edit.key());
  EXPECT_EQ(PostInput(R"({"type":"focus","key":)" + key + R"(,"focused":true})"), 204);
  // The text mixes 2-, 3- and 4-byte UTF-8, and the emoji becomes a surrogate pair in UTF-16, so
  // the conversion is checked in every width.
  EXPECT_EQ(PostInput(R"({"type":"text","key":)" + key + R"(,"text":"h\u00e9 你好 😀"})"), 204);
  EXPECT_EQ(PostInput(R"({"type":"home"})"), 204);
  // Home was posted last, so waiting for it also waits for the focus and text events.
  EXPECT_TRUE(PumpUntil([&] { return screen_.homes == 1; }));
  EXPECT_TRUE(screen_.edit.HasFocus());
  EXPECT_EQ(screen_.edit.GetText(), u"hé 你好 😀");

  // A drag far outside the work area is clamped, not refused.
  EXPECT_EQ(PostInput(R"({"type":"move","x":1e12,"y":-1e12})"), 204);
  // Handles the clamped move inside this test.
  driver_.PumpUntilIdle();
}

TEST_F(DisplayServerTest, MalformedInputIsRefusedAndReachesNothing) {
  // Each body must get 400: bad syntax, a non-object, missing or wrongly typed fields, 1e999
  // (which overflows a double to infinity), an unknown type, an extra key, a key of -1, 4294967296
  // (2^32, one past the 32-bit unsigned range) or 1.5, and a text with an invalid UTF-8 byte.
  const std::string bodies[] = {
      "",
      "not json",
      "[]",
      R"({"x":1,"y":1})",
      R"({"type":"down"})",
      R"({"type":"down","x":"20","y":20})",
      R"({"type":"down","x":20,"y":null})",
      R"({"type":"down","x":1e999,"y":20})",
      R"({"type":"tap","x":20,"y":20})",
      R"({"type":"down","x":20,"y":20,"extra":1})",
      R"({"type":7})",
      R"({"type":"text","key":-1,"text":"a"})",
      R"({"type":"text","key":4294967296,"text":"a"})",
      R"({"type":"text","key":1.5,"text":"a"})",
      R"({"type":"text","key":1,"text":5})",
      R"({"type":"focus","key":1,"focused":"yes"})",
      R"({"type":"home","x":1})",
      "{\"type\":\"text\",\"key\":1,\"text\":\"\xff\"}",
  };
  for (const std::string& body : bodies) EXPECT_EQ(PostInput(body), 400) << body;
  // The wrong content type gives 415, and a body of just over 100 KiB gives 413.
  EXPECT_EQ(PostInput(R"({"type":"down","x":20,"y":20})", "text/plain"), 415);
  EXPECT_EQ(PostInput(R"({"type":"text","key":1,"text":")" + std::string(100 * 1024, 'a') + "\"}"), 413);
  driver_.PumpUntilIdle();
  // No refused post reached the window: no command arrived and the button was not left pressed.
  EXPECT_TRUE(screen_.commands.empty());
  EXPECT_FALSE(screen_.button.IsPressed());
}

// The nonce of the script at the head of a served document, checked against the response's policy.
std::string CheckedNonce(const httplib::Result& result) {
  const std::string& body = result->body;
  const size_t at = body.find("<script nonce=\"");
  if (at == std::string::npos) return {};
  // 15 is the length of `<script nonce="`, so the substring runs from just after the opening quote
  // up to the closing one.
  const std::string nonce = body.substr(at + 15, body.find('"', at + 15) - at - 15);
  const std::string policy = result->get_header_value("Content-Security-Policy");
  if (policy.find("default-src 'none'") == std::string::npos ||
      policy.find("script-src 'nonce-" + nonce + "'") == std::string::npos ||
      policy.find("form-action 'none'") == std::string::npos || nonce.size() != 32) {
    return {};
  }
  return nonce;
}

TEST_F(DisplayServerTest, BrowserDocumentsAreServedByVersionWithOurScriptFirst) {
  UiBrowser browser;
  browser.SetPos(0, 200, 480, 400);
  screen_.AddUiWin(&browser);
  // The document's own script carries no nonce, so the policy must block it.
  browser.SetHtml("<p>first</p><script>alert(1)</script>");
  // Documents are addressed by the control's key and a version, and each SetHtml changes the
  // version.
  const uint64_t first = browser.version();
  auto client = Client(server_.content_port());
  const std::string base = "/c/" + server_.content_token();
  const std::string first_path = base + "/doc/" + std::to_string(browser.key()) + "/" + std::to_string(first);
  auto result = client.Get(first_path);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
  const std::string nonce = CheckedNonce(result);
  ASSERT_FALSE(nonce.empty()) << result->get_header_value("Content-Security-Policy");
  // Our head comes first; the document's own script carries no nonce, so the policy blocks it.
  EXPECT_EQ(result->body.rfind("<base href=\"" + base + "/files/\">", 0), 0u) << result->body;
  EXPECT_LT(result->body.find("</script>"), result->body.find("<p>first</p>"));
  EXPECT_NE(result->body.find("postMessage"), std::string::npos);
  EXPECT_NE(result->get_header_value("Content-Security-Policy")
                .find("frame-ancestors http://127.0.0.1:" + std::to_string(server_.port())),
            std::string::npos);
  // Each answer has its own nonce.
  EXPECT_NE(CheckedNonce(client.Get(first_path)), nonce);

  // After a second SetHtml only the new version is served. The old version, another control's key,
  // an unknown key and a non-numeric version all answer 404.
  browser.SetHtml("<p>second</p>");
  const std::string key = std::to_string(browser.key());
  struct Case {
    std::string path;
    int status;
  };
  const Case cases[] = {
      {first_path, 404},  // superseded
      {base + "/doc/" + key + "/" + std::to_string(browser.version()), 200},
      {base + "/doc/" + std::to_string(screen_.button.key()) + "/" + std::to_string(browser.version()), 404},
      {base + "/doc/99999999999/1", 404},
      {base + "/doc/" + key + "/x", 404},
  };
  for (const Case& c : cases) {
    auto r = client.Get(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, c.status) << c.path;
  }
  // After switching to a program file there is no inline document to serve, so the doc path
  // answers 404 even at the newest version.
  browser.SetFile("index.htm");
  EXPECT_EQ(client.Get(base + "/doc/" + key + "/" + std::to_string(browser.version()))->status, 404);
  // The scene names the document; it never carries it.
  const auto scene = driver_.Scene();
  const auto frame = FindControl(scene, [](const nlohmann::json& c) { return c["kind"] == "browser"; });
  ASSERT_FALSE(frame.is_null());
  EXPECT_EQ(frame["doc"]["source"], "file");
  EXPECT_EQ(frame["doc"]["address"], "index.htm");
  EXPECT_EQ(frame["doc"]["version"], browser.version());
}

TEST_F(DisplayServerTest, ProgramFilesAreServedOnlyFromInsideTheProgramFolder) {
  auto client = Client(server_.content_port());
  client.set_url_encode(false);  // send the paths exactly as written
  // Program files sit under /c/<content token>/files/ on the content listener, the base the
  // injected <base> tag points at.
  const std::string base = "/c/" + server_.content_token() + "/files/";
  auto page = client.Get(base + "index.htm");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  ASSERT_FALSE(CheckedNonce(page).empty());
  // The injected head goes after the doctype, so the doctype stays first in the document.
  EXPECT_EQ(page->body.rfind("<!DOCTYPE html><style>", 0), 0u) << page->body;  // after the doctype
  auto image = client.Get(base + "img/fonts/97.jpg");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");
  EXPECT_EQ(image->body, "JPEG");
  // The image is typed from its extension and carries no script policy.
  EXPECT_EQ(image->get_header_value("Content-Security-Policy").find("script-src"), std::string::npos);

  // Each path must be refused: parent escapes plain, encoded and through a subfolder, a symlink to
  // outside, dot-named entries, a .js file, directory paths, an empty segment, an encoded absolute
  // path and a leading "./".
  for (const char* path :
       {"../outside.htm", "..%2foutside.htm", "%2e%2e/outside.htm", "img/../../outside.htm", "link.htm", ".config.htm",
        ".hidden/a.htm", "page.js", "img", "img/", "img//fonts/97.jpg", "%2ftmp/outside.htm", "./index.htm"}) {
    auto result = client.Get(base + path);
    ASSERT_TRUE(result) << path;
    EXPECT_NE(result->status, 200) << path;
    EXPECT_EQ(result->body.find("SECRET"), std::string::npos) << path;
  }
}

TEST_F(DisplayServerTest, LinksReachTheFrameAndWebAddressesOpenInTheNewestPage) {
  UiBrowser browser;
  browser.SetPos(0, 200, 480, 400);
  screen_.AddUiWin(&browser);
  std::vector<std::u16string> links;
  // on_link receives the href as UTF-16.
  browser.on_link = [&](UiBrowser&, std::u16string_view href) { links.emplace_back(href); };
  const std::string key = std::to_string(browser.key());
  // A valid link event for this browser's key; the non-ASCII href must arrive unchanged.
  EXPECT_EQ(PostInput(R"({"type":"link","key":)" + key + R"(,"href":"app:link:河"})"), 204);
  for (const std::string& bad :
       {R"({"type":"link","key":)" + key + R"(,"href":5})", R"({"type":"link","key":)" + key + R"(})",
        R"({"type":"link","key":)" + key + R"(,"href":"a","x":1})",
        R"({"type":"link","key":)" + key + R"(,"href":")" + std::string(9000, 'a') + "\"}"}) {
    EXPECT_EQ(PostInput(bad), 400) << bad.substr(0, 80);
  }
  // Accepted with 204 but never delivered, since the key belongs to a button.
  EXPECT_EQ(PostInput(R"({"type":"link","key":)" + std::to_string(screen_.button.key()) + R"(,"href":"app:link:x"})"),
            204);  // not a browser: ignored
  ASSERT_TRUE(PumpUntil([&] { return !links.empty(); }));
  driver_.PumpUntilIdle();
  EXPECT_EQ(links, std::vector<std::u16string>{u"app:link:河"});

  // Two pages connect in turn, so the second is the newest.
  PageClient older(server_.port(), server_.token());
  ASSERT_TRUE(PumpUntil([&] { return older.Has("scene"); }));
  PageClient newest(server_.port(), server_.token());
  ASSERT_TRUE(PumpUntil([&] { return newest.Has("scene"); }));
  // The file: address never reaches a page; the http address with a quote arrives unchanged as a
  // JSON string.
  OpenExternalUrl("file:///etc/passwd");
  OpenExternalUrl("http://www.example.org/a\"b");
  ASSERT_TRUE(PumpUntil([&] { return newest.Has("open"); }));
  std::vector<nlohmann::json> opens;
  for (const auto& m : newest.Messages()) {
    if (m["type"] == "open") opens.push_back(m);
  }
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0]["url"], "http://www.example.org/a\"b");
  // The older page gets no open message.
  EXPECT_FALSE(older.Has("open"));
}

TEST_F(DisplayServerTest, APageGetsTheSceneThenItsChangesFocusRequestsAndTheEnd) {
  PageClient page(server_.port(), server_.token());
  ASSERT_TRUE(page.ok()) << page.status();
  ASSERT_TRUE(PumpUntil([&] { return page.Has("scene"); }));
  // The first message is the whole scene, matching the driver's.
  EXPECT_EQ(page.Scene()["windows"], driver_.Scene()["windows"]);

  // A change comes as a patch that holds the changed control alone, and the page's scene follows.
  screen_.button.SetText(u"确定");
  ASSERT_TRUE(PumpUntil([&] { return page.Has("patch"); }));
  const auto patch = page.Messages().back();
  EXPECT_EQ(patch["controls"].size(), 1u) << patch;
  EXPECT_EQ(patch["controls"][std::to_string(screen_.button.key())]["text"], "确定") << patch;
  EXPECT_FALSE(patch.contains("windows")) << patch;
  EXPECT_EQ(page.Scene()["windows"], driver_.Scene()["windows"]);

  // A page that connects later gets the current scene whole.
  PageClient late(server_.port(), server_.token());
  ASSERT_TRUE(PumpUntil([&] { return late.Has("scene"); }));
  EXPECT_EQ(late.Messages().front()["type"], "scene");
  EXPECT_EQ(late.Scene()["windows"], driver_.Scene()["windows"]) << late.Messages().front();

  // BringToFront sends a focus message to every open page.
  server_.BringToFront();
  ASSERT_TRUE(PumpUntil([&] { return page.Has("focus") && late.Has("focus"); }));

  // Stopping with open pages tells them, and closes their connections in order.
  const auto before = std::chrono::steady_clock::now();
  // Stop must return within two seconds even with two pages connected.
  server_.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  ASSERT_TRUE(PumpUntil([&] { return page.Ended() && late.Ended(); }));
  for (PageClient* p : {&page, &late}) {
    EXPECT_EQ(p->Messages().back(), (nlohmann::json{{"type", "bye"}, {"reason", "exit"}}));
    EXPECT_TRUE(p->CleanClose());
  }
  // After Stop the address is empty.
  EXPECT_TRUE(server_.Address().empty());
}

TEST_F(DisplayServerTest, PageInputReachesTheProgramAndBadEventsAreRefused) {
  PageClient page(server_.port(), server_.token());
  ASSERT_TRUE(page.ok()) << page.status();
  const std::string key = std::to_string(screen_.edit.key());
  page.Send(R"({"type":"down","x":20,"y":20})");
  page.Send(R"({"type":"up","x":20,"y":20})");
  page.Send(R"({"type":"text","key":)" + key + R"(,"text":"你好"})");
  page.Send(R"({"type":"down","x":20})");
  page.Send(R"({"type":"home"})", /*binary=*/true);
  // Both the tap and the text must arrive, even though refused events were sent between them.
  ASSERT_TRUE(PumpUntil([&] { return !screen_.commands.empty() && screen_.edit.GetText() == u"你好"; }));
  // Two events are refused: the down without y and the home sent as a binary frame, which is why
  // homes stays 0.
  ASSERT_TRUE(PumpUntil([&] {
    int refused = 0;
    for (const auto& m : page.Messages()) refused += m["type"] == "refused";
    return refused == 2;
  }));
  EXPECT_EQ(screen_.homes, 0);
  // A message over the input limit ends the connection.
  page.Send(R"({"type":"text","key":)" + key + R"(,"text":")" + std::string(100 * 1024, 'a') + "\"}");
  ASSERT_TRUE(PumpUntil([&] { return page.Ended(); }));
  driver_.PumpUntilIdle();
  EXPECT_EQ(screen_.edit.GetText(), u"你好");
}

TEST_F(DisplayServerTest, ThePagesChannelChecksTokenHostAndOrigin) {
  const std::string own = "http://127.0.0.1:" + std::to_string(server_.port());
  struct Case {
    const char* what;
    std::string token;
    std::string origin;
    bool ok;
  };
  // The channel opens only with the UI token and the UI origin; the content token, a foreign or
  // content origin, and the row labelled no origin are all refused.
  const Case cases[] = {
      {"own origin", server_.token(), own, true},
      {"no token", "", own, false},
      {"content token", server_.content_token(), own, false},
      {"foreign origin", server_.token(), "http://attacker.example", false},
      {"content origin", server_.token(), "http://127.0.0.1:" + std::to_string(server_.content_port()), false},
      {"no origin", server_.token(), "-", false},
  };
  for (const Case& c : cases) {
    PageClient page(server_.port(), c.token, c.origin);
    EXPECT_EQ(page.ok(), c.ok) << c.what;
    // A refused handshake must not get 101 Switching Protocols.
    if (!c.ok) EXPECT_NE(page.status(), 101) << c.what;
  }
  // The content listener has no pages.
  PageClient content(server_.content_port(), server_.content_token(),
                     "http://127.0.0.1:" + std::to_string(server_.content_port()));
  // The content listener refuses even its own token and origin.
  EXPECT_FALSE(content.ok());
}

TEST_F(DisplayServerTest, OnlyTheNewestPagesStayOpen) {
  std::vector<std::unique_ptr<PageClient>> pages;
  for (int i = 0; i < 5; ++i) {
    pages.push_back(std::make_unique<PageClient>(server_.port(), server_.token()));
    // Connect one after another so that "oldest" is well defined.
    ASSERT_TRUE(PumpUntil([&] { return pages.back()->Has("scene"); }));
  }
  // Once the fifth page connects, the first is told "replaced" and closed cleanly, while the other
  // four stay open.
  ASSERT_TRUE(PumpUntil([&] { return pages.front()->Ended(); }));
  EXPECT_EQ(pages.front()->Messages().back(), (nlohmann::json{{"type", "bye"}, {"reason", "replaced"}}));
  EXPECT_TRUE(pages.front()->CleanClose());
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_FALSE(pages[i]->Ended()) << i;
}

// A second server on a port already in use fails, with an error and no address. The running
// display wraps the idle handler it found, so one on_idle call bumps calls once; after Stop, which
// can be called twice, the original handler is back and calls reaches 2.
TEST(DisplayServerStartTest, RefusesAPortInUseAndGivesTheIdleHandlerBack) {
  int calls = 0;
  Loop().on_idle = [&] { ++calls; };
  DisplayServer first;
  std::string error;
  const std::string root = fs::temp_directory_path().string();
  ASSERT_TRUE(first.Start({0, root, root}, &error)) << error;
  DisplayServer second;
  EXPECT_FALSE(second.Start({first.port(), root, root}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(second.Address().empty());

  Loop().on_idle();  // the display's handler runs the one it replaced
  EXPECT_EQ(calls, 1);
  first.Stop();
  first.Stop();
  Loop().on_idle();
  EXPECT_EQ(calls, 2);
  Loop().on_idle = nullptr;
  HeadlessDriver().PumpUntilIdle();  // drop the display's first-publish task
}

}  // namespace
}  // namespace glossa::ui
