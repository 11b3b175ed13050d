// Windows and the window-system calls: registered messages, class lookup, broadcasts and the
// UI-thread checks.
#include "ui/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/test_windows.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/headless_driver.h"
#include "ui/message_loop.h"
#include "ui/ui_thread.h"
#include "ui/win_api.h"

namespace glossa::ui {
namespace {

using testing::Recorder;
using testing::WM_TEST;

TEST(WindowApiTest, RegisteredMessagesAndClassLookup) {
  HeadlessDriver driver;
  EXPECT_EQ(RegisterWindowMessage(u"UsbNotifyMsgName"), RegisterWindowMessage(u"UsbNotifyMsgName"));
  EXPECT_NE(RegisterWindowMessage(u"UsbNotifyMsgName"), RegisterWindowMessage(u"PalBroadcastNotifyMsgName"));
  EXPECT_GE(RegisterWindowMessage(u"x"), kFirstRegisteredMessage);
  Recorder window;
  ASSERT_TRUE(window.Create(0, 0, 10, 10));
  EXPECT_EQ(FindWindow(u"Recorder"), window.m_hWnd);
  EXPECT_EQ(FindWindow(u"Nothing"), 0u);
}

// A broadcast reaches the top-level windows (main windows and popups) that exist when it is posted,
// on the UI thread, even when another thread posts it; children never see it, and a window that
// is destroyed before the copy is delivered gets nothing.
TEST(WindowApiTest, BroadcastReachesTopLevelWindowsOnTheUiThread) {
  HeadlessDriver driver;
  Recorder main, child, popup, dying;
  ASSERT_TRUE(main.Create(0, 0, 480, 720));
  ASSERT_TRUE(child.Create(0, 0, 10, 10, main.m_hWnd));
  ASSERT_TRUE(popup.Create(0, 0, 10, 10, main.m_hWnd, 0, WS_POPUP));
  ASSERT_TRUE(dying.Create(0, 0, 10, 10));
  std::thread([] { EXPECT_TRUE(PostMessage(HWND_BROADCAST, WM_TEST, 5)); }).join();
  dying.DestroyWindow();
  Recorder late;
  ASSERT_TRUE(late.Create(0, 0, 10, 10));
  driver.PumpUntilIdle();
  EXPECT_EQ(main.log, std::vector<std::string>{"test 5"});
  EXPECT_EQ(popup.log, std::vector<std::string>{"test 5"});
  EXPECT_TRUE(child.log.empty());
  EXPECT_TRUE(dying.log.empty());
  EXPECT_TRUE(late.log.empty());
  for (const auto id : main.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// A payload that counts how many of its kind are alive.
struct Counted {
  static inline std::atomic<int> alive{0};
  Counted() { ++alive; }
  ~Counted() { --alive; }
  std::string text = "page";
};

class Reader : public CMzWnd {
 public:
  std::vector<std::string> seen;
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TEST) seen.push_back(reinterpret_cast<const Counted*>(lParam)->text);
    return CMzWnd::MzDefWndProc(message, wParam, lParam);
  }
};

constexpr UINT WM_SWALLOWED = WM_USER + 3;
class Swallower : public CMzApp {
 public:
  BOOL PreTranslateMessage(MSG* msg) override { return msg->message == WM_SWALLOWED; }
};

bool PostCounted(HWND hwnd, UINT message = WM_TEST) {
  auto payload = std::make_shared<Counted>();
  const auto address = reinterpret_cast<LPARAM>(payload.get());
  return PostMessage(hwnd, message, 0, address, std::move(payload));
}

// A posted payload belongs to its message: the handler reads it, and it is freed once the message
// was handled, dropped because its window died, consumed by the pre-filter, or refused.
TEST(WindowApiTest, PostedPayloadsAreFreedHandledDroppedSwallowedOrRefused) {
  HeadlessDriver driver;
  Swallower app;
  Reader live, dying;
  ASSERT_TRUE(live.Create(0, 0, 10, 10));
  ASSERT_TRUE(dying.Create(0, 0, 10, 10));
  const HWND gone = dying.m_hWnd + 100;
  std::thread([&] {
    EXPECT_TRUE(PostCounted(live.m_hWnd));
    EXPECT_TRUE(PostCounted(dying.m_hWnd));
    EXPECT_TRUE(PostCounted(HWND_BROADCAST));  // one payload shared by both copies
    EXPECT_TRUE(PostCounted(live.m_hWnd, WM_SWALLOWED));
    EXPECT_FALSE(PostCounted(gone));
  }).join();
  EXPECT_EQ(Counted::alive.load(), 4);
  dying.DestroyWindow();
  driver.PumpUntilIdle();
  EXPECT_EQ(live.seen, (std::vector<std::string>{"page", "page"}));
  EXPECT_TRUE(dying.seen.empty());
  EXPECT_EQ(Counted::alive.load(), 0);
}

#ifndef NDEBUG
// Debug builds catch a UI-only call made from another thread at the call.
TEST(UiThreadDeathTest, UiOnlyCallsAbortOffTheUiThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_TRUE(IsUiThread());
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"create a window",
       [] {
         Recorder w;
         w.Create(0, 0, 10, 10);
       }},
      {"look a window up", [] { FromHandle(1); }},
      {"send a message", [] { SendMessage(1, WM_TEST); }},
      {"set a timer", [] { Loop().SetTimer(1, 1, 10); }},
      {"change a control",
       [] {
         UiButton button;
         button.SetText(u"x");
       }},
      {"pump the loop",
       [] {
         MSG msg;
         Loop().PeekMessage(&msg);
       }},
  };
  for (const auto& [what, call] : calls) {
    EXPECT_DEATH(
        {
          IsUiThread();  // the test thread is the UI thread in the child process as well
          std::thread(call).join();
        },
        "off the UI thread")
        << what;
  }
}
#endif

}  // namespace
}  // namespace glossa::ui
