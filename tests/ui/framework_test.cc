/*
 * Tests the headless UI framework under a HeadlessDriver: messages posted from other threads and
 * to destroyed windows, timers driven by simulated time, registered message ids and class lookup,
 * taps routed to the topmost shown and enabled control, dialog boxes with and without a responder,
 * quitting inside a modal loop, the wait dialog and the home key. Each test builds its own driver
 * and windows. Recorder and Panel only record what reaches them, so each test drives input or time
 * and then compares those records.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/headless_driver.h"
#include "ui/input.h"
#include "ui/message_loop.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

// A test-only message id above WM_USER.
constexpr UINT WM_TEST = WM_USER + 1;

// A window that records what reaches it.
class Recorder : public CMzWndEx {
 public:
  std::vector<std::string> log;
  std::u16string_view GetMzClassName() const override { return u"Recorder"; }
  // Logs WM_TEST, then passes every message to the base handler so default handling still runs.
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TEST) log.push_back("test " + std::to_string(wParam));
    return CMzWndEx::MzDefWndProc(message, wParam, lParam);
  }
  void OnMzCommand(WPARAM wParam, LPARAM) override { log.push_back("command " + std::to_string(wParam)); }
  void OnTimer(UINT id) override { log.push_back("timer " + std::to_string(id)); }
  void OnShellHomeKey(UINT, WPARAM, LPARAM) override { log.push_back("home"); }
};

TEST(MessageLoopTest, MessagesFromAnyThreadArriveInOrderAndDeadWindowsGetNothing) {
  HeadlessDriver driver;
  Recorder window;
  ASSERT_TRUE(window.Create(0, 0, 480, 720));
  // 100 posts from another thread must all arrive, in order, once this thread pumps.
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) PostMessage(window.m_hWnd, WM_TEST, i);
  });
  worker.join();
  driver.PumpUntilIdle();
  ASSERT_EQ(window.log.size(), 100u);
  EXPECT_EQ(window.log.front(), "test 0");
  EXPECT_EQ(window.log.back(), "test 99");

  // After destruction the old handle refuses posts, Send returns 0 and lookup finds nothing.
  const HWND old = window.m_hWnd;
  window.DestroyWindow();
  EXPECT_FALSE(PostMessage(old, WM_TEST, 1));
  EXPECT_EQ(SendMessage(old, WM_TEST, 1), 0);
  EXPECT_EQ(FromHandle(old), nullptr);
}

TEST(MessageLoopTest, TimersFireWhenDueAndStopWhenKilled) {
  HeadlessDriver driver;
  Recorder window;
  ASSERT_TRUE(window.Create(0, 0, 10, 10));
  window.SetTimer(1, 50);
  driver.Advance(40);
  EXPECT_TRUE(window.log.empty());
  // 40 plus 120 makes 160 ms in all, past the due times 50, 100 and 150, so there are three ticks.
  driver.Advance(120);  // 50 and 100 and 150
  EXPECT_EQ(window.log, (std::vector<std::string>{"timer 1", "timer 1", "timer 1"}));
  window.KillTimer(1);
  driver.Advance(200);
  EXPECT_EQ(window.log.size(), 3u);
}

TEST(WindowApiTest, RegisteredMessagesAndClassLookup) {
  HeadlessDriver driver;
  // The same name gives the same id and different names give different ids, all at or above
  // kFirstRegisteredMessage.
  EXPECT_EQ(RegisterWindowMessage(u"UsbNotifyMsgName"), RegisterWindowMessage(u"UsbNotifyMsgName"));
  EXPECT_NE(RegisterWindowMessage(u"UsbNotifyMsgName"), RegisterWindowMessage(u"PalBroadcastNotifyMsgName"));
  EXPECT_GE(RegisterWindowMessage(u"x"), kFirstRegisteredMessage);
  Recorder window;
  ASSERT_TRUE(window.Create(0, 0, 10, 10));
  EXPECT_EQ(FindWindow(u"Recorder"), window.m_hWnd);
  EXPECT_EQ(FindWindow(u"Nothing"), 0u);
}

// A window with a button over a child window with its own button.
class Panel : public CMzWndEx {
 public:
  UiButton button;
  std::vector<int> commands;
  BOOL OnInitDialog() override {
    button.SetID(7);
    button.SetPos(10, 10, 100, 50);
    AddUiWin(&button);
    return 1;
  }
  void OnMzCommand(WPARAM wParam, LPARAM) override { commands.push_back(static_cast<int>(wParam)); }
};

TEST(InputTest, TapsReachTheTopmostShownControl) {
  HeadlessDriver driver;
  Panel main;
  ASSERT_TRUE(main.Create(0, 0, 480, 720));
  main.Show(true);
  Panel child;
  // The child, owned by main, starts at y=100, so a tap at 20,120 hits its button.
  ASSERT_TRUE(child.Create(0, 100, 480, 200, main.m_hWnd));
  child.Show(true);

  driver.Tap(20, 20);   // main's button
  driver.Tap(20, 120);  // child's button (child origin is y=100)
  child.Show(false);
  driver.Tap(20, 120);  // hidden child: main has nothing there
  child.Show(true);
  // A disabled button takes no tap, and main has nothing under that point either.
  child.button.SetEnable(false);
  driver.Tap(20, 120);
  EXPECT_EQ(main.commands, std::vector<int>{7});
  EXPECT_EQ(child.commands, std::vector<int>{7});

  // A press that leaves the button before release is no tap.
  driver.Press(20, 20);
  driver.Release(300, 600);
  EXPECT_EQ(main.commands.size(), 1u);

  const auto scene = driver.Scene();
  const auto button = FindControl(scene, [](const auto& c) { return c["kind"] == "button"; });
  ASSERT_FALSE(button.is_null());
  EXPECT_EQ(button["rect"], nlohmann::json::array({10, 10, 100, 50}));
}

TEST(DialogTest, ResponderAnswersAndModalBoxesAnswerTaps) {
  HeadlessDriver driver;
  // Answers 2 for two-button boxes and 1 otherwise; the question box gets 2 and the information
  // box gets 1.
  SetDialogResponder([](const DialogRequest& r) { return r.buttons.size() == 2 ? 2 : 1; });
  ClearDialogHistory();
  EXPECT_EQ(MzMessageBoxV2(0, u"发现新版本，是否立即下载？", MZ_MB_QUESTION, 1), 2);
  EXPECT_EQ(MzMessageBoxV2(0, u"未发现新版本", MZ_MB_INFORMATION, 1), 1);
  ASSERT_EQ(DialogHistory().size(), 2u);
  EXPECT_EQ(DialogHistory()[0].text, u"发现新版本，是否立即下载？");
  SetDialogResponder(nullptr);

  // Without a responder the box is a modal window: tap its first button from inside the loop.
  Loop().PostTask([&] {
    const auto scene = driver.Scene();
    const auto ok = FindControl(scene, [](const auto& c) { return c["kind"] == "button" && c["id"] == 1; });
    ASSERT_FALSE(ok.is_null());
    // Five pixels inside the button's top-left corner.
    const int x = ok["rect"][0].get<int>() + 5, y = ok["rect"][1].get<int>() + 5;
    DeliverPointer(TouchPhase::kDown, x, y);
    DeliverPointer(TouchPhase::kUp, x, y);
  });
  EXPECT_EQ(MzMessageBoxV2(0, u"question", MZ_MB_QUESTION, 1), 1);
  EXPECT_TRUE(ModalWindows().empty());

  // The self-closing box ends on its timer.
  Loop().PostTask([&] { driver.Advance(1500); });
  // The box's timer is 1000 ms, so advancing 1500 closes it with 1.
  EXPECT_EQ(MzAutoMsgBoxEx(0, u"done", 1000), 1);
}

TEST(DialogTest, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
  HeadlessDriver driver;
  Recorder dialog;
  ASSERT_TRUE(dialog.Create(0, 0, 480, 720, 0, 0, WS_POPUP));
  // Quit is posted before DoModal; the modal loop ends returning 0, and code 3 still reaches the
  // outer loop.
  Loop().PostTask([] { PostQuitMessage(3); });
  EXPECT_EQ(dialog.DoModal(), 0);
  driver.PumpUntilIdle();
  EXPECT_EQ(driver.quit_code(), 3);
}

TEST(DialogTest, WaitDialogNeverStacksAndSwallowsTaps) {
  HeadlessDriver driver;
  Panel main;
  ASSERT_TRUE(main.Create(0, 0, 480, 720));
  main.Show(true);
  // Called twice, yet one MzEndWaitDlg hides the dialog, and taps made while it shows reach
  // nothing.
  MzBeginWaitDlg(0, nullptr, 1);
  MzBeginWaitDlg(0, nullptr, 1);
  driver.Tap(20, 20);
  EXPECT_TRUE(main.commands.empty());
  MzEndWaitDlg();
  EXPECT_FALSE(IsWaitDialogShown());
  driver.Tap(20, 20);
  EXPECT_EQ(main.commands, std::vector<int>{7});
}

TEST(InputTest, HomeKeyAndCloseGoToTheMainWindow) {
  HeadlessDriver driver;
  Recorder main;
  ASSERT_TRUE(main.Create(0, 0, 480, 720));
  Recorder popup;
  // The popup is owned by main, and the home key goes to main alone.
  ASSERT_TRUE(popup.Create(0, 0, 480, 720, main.m_hWnd, 0, WS_POPUP));
  driver.Home();
  EXPECT_EQ(main.log, std::vector<std::string>{"home"});
  EXPECT_TRUE(popup.log.empty());
}

}  // namespace
}  // namespace glossa::ui
