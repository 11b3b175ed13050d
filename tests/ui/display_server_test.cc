// The display server over real loopback HTTP: request checks, page files, input and the scene stream.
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

#include "ui/controls.h"
#include "ui/headless_driver.h"
#include "ui/message_loop.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

namespace fs = std::filesystem;
constexpr auto kWait = std::chrono::seconds(5);

class Screen : public CMzWndEx {
 public:
  UiButton button;
  UiSingleLineEdit edit;
  std::vector<int> commands;
  int homes = 0;
  BOOL OnInitDialog() override {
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

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class DisplayServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/glossa-display-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    root_ = dir_ / "web";
    fs::create_directories(root_ / "res");
    WriteFile(root_ / "index.html", "<meta name=\"glossa-token\" content=\"{{TOKEN}}\">");
    WriteFile(root_ / "app.js", "// page script");
    WriteFile(root_ / "style.css", "body {}");
    WriteFile(root_ / "res" / "111.svg", "<svg/>");
    WriteFile(root_ / "res" / "notes.txt", "not an image");
    WriteFile(root_ / "secret.svg", "SECRET");
    fs::create_symlink(root_ / "secret.svg", root_ / "res" / "link.svg");

    ASSERT_TRUE(screen_.Create(0, 0, 480, 720));
    screen_.Show(true);
    std::string error;
    ASSERT_TRUE(server_.Start({0, root_.string()}, &error)) << error;
    ASSERT_GT(server_.port(), 0);
    ASSERT_GT(server_.content_port(), 0);
    ASSERT_NE(server_.port(), server_.content_port());
  }

  void TearDown() override {
    server_.Stop();
    fs::remove_all(dir_);
  }

  // Runs the UI loop the way the program's loop does (messages, then the idle work) until `done`.
  template <typename Done>
  bool PumpUntil(Done done) {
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

  int PostInput(const std::string& body, const std::string& type = "application/json") {
    auto result = Client(server_.port()).Post("/input", {{"X-Glossa-Token", server_.token()}}, body, type.c_str());
    return result ? result->status : -1;
  }

  std::string Host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

  fs::path dir_;
  fs::path root_;
  HeadlessDriver driver_;
  Screen screen_;
  DisplayServer server_;
};

TEST_F(DisplayServerTest, AddressCarriesA128BitToken) {
  EXPECT_EQ(server_.token().size(), 32u);
  EXPECT_EQ(server_.token().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(server_.token(), DisplayServer().token());
  EXPECT_EQ(server_.Address(), "http://" + Host() + "/?token=" + server_.token());
}

TEST_F(DisplayServerTest, RequestsNeedTheTokenAndTheListenersOwnHostAndOrigin) {
  const std::string token = server_.token();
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
      {"content, accepted", true, false, "/?token=" + token, {}, 404},
  };
  for (const Case& c : cases) {
    auto client = Client(c.content ? server_.content_port() : server_.port());
    auto result = c.post ? client.Post(c.path, c.headers, R"({"type":"move","x":1,"y":1})", "application/json")
                         : client.Get(c.path, c.headers);
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what;
    if (c.status == 403) EXPECT_EQ(result->body.find(token), std::string::npos) << c.what;
  }
  driver_.PumpUntilIdle();
}

TEST_F(DisplayServerTest, ServesThePageFilesWithProtectiveHeaders) {
  auto client = Client(server_.port());
  const httplib::Headers auth{{"X-Glossa-Token", server_.token()}};
  auto page = client.Get("/?token=" + server_.token());
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<meta name=\"glossa-token\" content=\"" + server_.token() + "\">");
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  const std::string policy = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("frame-src http://127.0.0.1:" + std::to_string(server_.content_port())), std::string::npos)
      << policy;

  const std::pair<const char*, const char*> files[] = {
      {"/app.js", "text/javascript"}, {"/style.css", "text/css"}, {"/res/111.svg", "image/svg+xml"}};
  for (const auto& [path, type] : files) {
    auto result = client.Get(path, auth);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(result->status, 200) << path;
    EXPECT_EQ(result->get_header_value("Content-Type").rfind(type, 0), 0u) << path;
    EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store") << path;
  }
}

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
  EXPECT_EQ(PostInput(R"({"type":"down","x":20,"y":20})"), 204);
  EXPECT_EQ(PostInput(R"({"type":"up","x":20.4,"y":19.6})"), 204);
  EXPECT_TRUE(PumpUntil([&] { return !screen_.commands.empty(); }));
  EXPECT_EQ(screen_.commands, std::vector<int>{7});

  const std::string key = std::to_string(screen_.edit.key());
  EXPECT_EQ(PostInput(R"({"type":"focus","key":)" + key + R"(,"focused":true})"), 204);
  EXPECT_EQ(PostInput(R"({"type":"text","key":)" + key + R"(,"text":"h\u00e9 你好 😀"})"), 204);
  EXPECT_EQ(PostInput(R"({"type":"home"})"), 204);
  EXPECT_TRUE(PumpUntil([&] { return screen_.homes == 1; }));
  EXPECT_TRUE(screen_.edit.HasFocus());
  EXPECT_EQ(screen_.edit.GetText(), u"hé 你好 😀");

  // A drag far outside the work area is clamped, not refused.
  EXPECT_EQ(PostInput(R"({"type":"move","x":1e12,"y":-1e12})"), 204);
  driver_.PumpUntilIdle();
}

TEST_F(DisplayServerTest, MalformedInputIsRefusedAndReachesNothing) {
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
  EXPECT_EQ(PostInput(R"({"type":"down","x":20,"y":20})", "text/plain"), 415);
  EXPECT_EQ(PostInput(R"({"type":"text","key":1,"text":")" + std::string(100 * 1024, 'a') + "\"}"), 413);
  driver_.PumpUntilIdle();
  EXPECT_TRUE(screen_.commands.empty());
  EXPECT_FALSE(screen_.button.IsPressed());
}

// Collects what an event stream sends, on its own thread.
class StreamReader {
 public:
  StreamReader(int port, const std::string& token) : client_("127.0.0.1", port) {
    client_.set_read_timeout(kWait);
    done_ = std::async(std::launch::async, [this, token] {
      client_.Get("/events?token=" + token, [this](const char* data, size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(data, size);
        return true;
      });
    });
  }
  ~StreamReader() {
    client_.stop();
    done_.wait_for(kWait);
  }
  std::string text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }
  bool Has(const std::string& part) { return text().find(part) != std::string::npos; }
  bool Ended() { return done_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

 private:
  httplib::Client client_;
  std::mutex mutex_;
  std::string text_;
  std::future<void> done_;
};

TEST_F(DisplayServerTest, StreamSendsTheSceneItsChangesFocusRequestsAndTheEnd) {
  StreamReader stream(server_.port(), server_.token());
  ASSERT_TRUE(PumpUntil([&] { return stream.Has("event: scene\ndata: {"); })) << stream.text();
  EXPECT_TRUE(stream.Has(R"("kind":"button")"));
  EXPECT_TRUE(stream.Has(R"("text":"OK")"));

  screen_.button.SetText(u"确定");
  ASSERT_TRUE(PumpUntil([&] { return stream.Has(R"("text":"确定")"); })) << stream.text();

  // A page that connects later gets the current scene at once.
  StreamReader late(server_.port(), server_.token());
  ASSERT_TRUE(PumpUntil([&] { return late.Has(R"("text":"确定")"); })) << late.text();

  server_.BringToFront();
  ASSERT_TRUE(PumpUntil([&] { return stream.Has("event: focus"); })) << stream.text();

  // Stopping with open streams tells the pages and ends their streams.
  const auto before = std::chrono::steady_clock::now();
  server_.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, kWait);
  ASSERT_TRUE(PumpUntil([&] { return stream.Ended() && late.Ended(); }));
  EXPECT_TRUE(stream.Has("event: bye\ndata: exit"));
  EXPECT_TRUE(server_.Address().empty());
}

TEST_F(DisplayServerTest, OnlyTheNewestPagesKeepAStream) {
  std::vector<std::unique_ptr<StreamReader>> pages;
  for (int i = 0; i < 5; ++i) {
    pages.push_back(std::make_unique<StreamReader>(server_.port(), server_.token()));
    // Connect one after another so that "oldest" is well defined.
    ASSERT_TRUE(PumpUntil([&] { return pages.back()->Has("event: scene"); }));
  }
  ASSERT_TRUE(PumpUntil([&] { return pages.front()->Ended(); }));
  EXPECT_TRUE(pages.front()->Has("event: bye\ndata: replaced"));
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_FALSE(pages[i]->Ended()) << i;
}

TEST(DisplayServerStartTest, RefusesAPortInUseAndGivesTheIdleHandlerBack) {
  int calls = 0;
  Loop().on_idle = [&] { ++calls; };
  DisplayServer first;
  std::string error;
  const std::string root = fs::temp_directory_path().string();
  ASSERT_TRUE(first.Start({0, root}, &error)) << error;
  DisplayServer second;
  EXPECT_FALSE(second.Start({first.port(), root}, &error));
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
