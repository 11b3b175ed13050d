// The application object: Init, the loop until quit, Done, and the message pre-filter.
#include "ui/app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/test_windows.h"
#include "ui/headless_driver.h"
#include "ui/message_loop.h"
#include "ui/win_api.h"

namespace glossa::ui {
namespace {

using testing::Recorder;
using testing::WM_TEST;

// Records each lifecycle hook in steps so the test can check their order. Init posts two test
// messages and a quit with code 7 before the loop starts.
class ScriptedApp : public CMzApp {
 public:
  BOOL init_result = 1;
  std::vector<std::string> steps;
  Recorder window;
  BOOL Init() override {
    steps.push_back("init");
    if (!init_result) return 0;
    window.Create(0, 0, 480, 720);
    PostMessage(window.m_hWnd, WM_TEST, 1);
    PostMessage(window.m_hWnd, WM_TEST, 2);  // the pre-filter swallows this one
    // The quit comes after both messages, and the log shows that message 1 is still handled before
    // the loop ends with code 7.
    PostQuitMessage(7);
    return 1;
  }
  int Run() override {
    steps.push_back("run");
    const int code = CMzApp::Run();
    steps.push_back("quit " + std::to_string(code));
    return code;
  }
  int Done() override {
    steps.push_back("done");
    // The result counts the messages that reached the window: 40 plus the log size. That gives 41
    // after a normal run, and 40 when Init refused before Create.
    return 40 + static_cast<int>(window.log.size());
  }
  // A nonzero result keeps that message from the window, which is why the log holds only "test 1".
  BOOL PreTranslateMessage(MSG* msg) override { return msg->message == WM_TEST && msg->wParam == 2; }
};

TEST(AppTest, RunApplicationRunsTheLoopOnlyAfterASuccessfulInitAndDoneGivesTheExitCode) {
  HeadlessDriver driver;
  ScriptedApp app;
  EXPECT_EQ(RunApplication(app), 41);
  EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "run", "quit 7", "done"}));
  EXPECT_EQ(app.window.log, std::vector<std::string>{"test 1"});

  ScriptedApp refused;
  refused.init_result = 0;
  // With init_result at 0, Init returns before creating the window, so Run is skipped but Done
  // still supplies the exit code.
  EXPECT_EQ(RunApplication(refused), 40);
  EXPECT_EQ(refused.steps, (std::vector<std::string>{"init", "done"}));
}

}  // namespace
}  // namespace glossa::ui
