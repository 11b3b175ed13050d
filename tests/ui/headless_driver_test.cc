// The test driver's watchdog: a stuck loop fails its test instead of hanging the run.
#include "ui/headless_driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "tests/ui/test_windows.h"
#include "ui/message_loop.h"
#include "ui/win_api.h"

namespace glossa::ui {
namespace {

using testing::Recorder;
using testing::WM_TEST;

// Answers every message by posting itself another: a queue that never runs dry.
class Echo : public CMzWnd {
 public:
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TEST) PostMessage(m_hWnd, WM_TEST);
    return CMzWnd::MzDefWndProc(message, wParam, lParam);
  }
};

// The two ways a loop gets stuck: waiting for a message nobody sends (a modal window nobody ends),
// and spinning on messages that never run out. Either fails the test and ends the loop; a driver
// made afterwards works normally.
TEST(HeadlessDriverTest, WatchdogFailsTheTestAndEndsAStuckLoop) {
  static int modal_result = -1;
  static bool modal_stalled = false;
  EXPECT_NONFATAL_FAILURE(
      {
        HeadlessDriver driver(200);
        Recorder dialog;
        ASSERT_TRUE(dialog.Create(0, 0, 480, 720, 0, 0, WS_POPUP));
        modal_result = dialog.DoModal();
        modal_stalled = driver.stalled();
      },
      "HeadlessDriver watchdog");
  EXPECT_EQ(modal_result, 0);
  EXPECT_TRUE(modal_stalled);

  static std::optional<int> pump_quit;
  EXPECT_NONFATAL_FAILURE(
      {
        HeadlessDriver driver(200);
        Echo echo;
        ASSERT_TRUE(echo.Create(0, 0, 10, 10));
        PostMessage(echo.m_hWnd, WM_TEST);
        driver.PumpUntilIdle();
        pump_quit = driver.quit_code();
      },
      "HeadlessDriver watchdog");
  EXPECT_EQ(pump_quit, MessageLoop::kStalledExitCode);

  HeadlessDriver driver;
  Recorder window;
  ASSERT_TRUE(window.Create(0, 0, 10, 10));
  PostMessage(window.m_hWnd, WM_TEST, 1);
  driver.PumpUntilIdle();
  EXPECT_EQ(window.log, std::vector<std::string>{"test 1"});
  EXPECT_FALSE(driver.stalled());
  EXPECT_EQ(driver.quit_code(), std::nullopt);
}

// A handler that never returns cannot be ended from inside the loop; the watchdog's thread ends the
// process instead, with a message.
class Hang : public CMzWnd {
 public:
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TEST) std::this_thread::sleep_for(std::chrono::seconds(30));
    return CMzWnd::MzDefWndProc(message, wParam, lParam);
  }
};

TEST(HeadlessDriverDeathTest, AHandlerThatNeverReturnsAbortsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        HeadlessDriver driver(100);
        Hang hang;
        hang.Create(0, 0, 10, 10);
        PostMessage(hang.m_hWnd, WM_TEST);
        driver.PumpUntilIdle();
      },
      "has not come back to its loop");
}

}  // namespace
}  // namespace glossa::ui
