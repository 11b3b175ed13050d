// Message boxes and the wait dialog as modal windows.
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include "tests/ui/test_windows.h"
#include "ui/headless_driver.h"
#include "ui/input.h"
#include "ui/message_loop.h"
#include "ui/win_api.h"

namespace glossa::ui {
namespace {

using testing::Panel;
using testing::Recorder;

TEST(DialogTest, ResponderAnswersAndModalBoxesAnswerTaps) {
  HeadlessDriver driver;
  // The responder answers in place of a window: 2 for a request with two buttons, 1 otherwise. The
  // question box therefore gets 2 and the information box gets 1.
  SetDialogResponder([](const DialogRequest& r) { return r.buttons.size() == 2 ? 2 : 1; });
  ClearDialogHistory();
  EXPECT_EQ(MzMessageBoxV2(0, u"发现新版本，是否立即下载？", MZ_MB_QUESTION, 1), 2);
  EXPECT_EQ(MzMessageBoxV2(0, u"未发现新版本", MZ_MB_INFORMATION, 1), 1);
  ASSERT_EQ(DialogHistory().size(), 2u);
  EXPECT_EQ(DialogHistory()[0].text, u"发现新版本，是否立即下载？");
  SetDialogResponder(nullptr);

  // Without a responder the box is a modal window: tap its first button from inside the loop.
  Loop().PostTask([&] {
    // This task runs inside the box's own modal loop, after the box is in the scene, so it can
    // find button id 1 and tap 5 pixels in from its corner.
    const auto scene = driver.Scene();
    const auto ok = FindControl(scene, [](const auto& c) { return c["kind"] == "button" && c["id"] == 1; });
    ASSERT_FALSE(ok.is_null());
    const int x = ok["rect"][0].get<int>() + 5, y = ok["rect"][1].get<int>() + 5;
    DeliverPointer(TouchPhase::kDown, x, y);
    DeliverPointer(TouchPhase::kUp, x, y);
  });
  EXPECT_EQ(MzMessageBoxV2(0, u"question", MZ_MB_QUESTION, 1), 1);
  // The tap closed the box, so nothing modal is left open.
  EXPECT_TRUE(ModalWindows().empty());

  // The self-closing box ends on its timer.
  Loop().PostTask([&] { driver.Advance(1500); });
  // The 1500 ms advance runs inside the box's loop and passes its 1000 ms timeout, so the box
  // answers 1 without a tap.
  EXPECT_EQ(MzAutoMsgBoxEx(0, u"done", 1000), 1);
}

TEST(DialogTest, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
  HeadlessDriver driver;
  Recorder dialog;
  ASSERT_TRUE(dialog.Create(0, 0, 480, 720, 0, 0, WS_POPUP));
  Loop().PostTask([] { PostQuitMessage(3); });
  // A quit inside the modal loop makes DoModal return 0, and code 3 is still seen by the outer
  // pump afterwards.
  EXPECT_EQ(dialog.DoModal(), 0);
  driver.PumpUntilIdle();
  EXPECT_EQ(driver.quit_code(), 3);
}

TEST(DialogTest, WaitDialogNeverStacksAndSwallowsTaps) {
  HeadlessDriver driver;
  Panel main;
  ASSERT_TRUE(main.Create(0, 0, 480, 720));
  main.Show(true);
  MzBeginWaitDlg(0, nullptr, 1);
  // A second Begin while one is shown adds nothing, so a single End is enough to clear it.
  MzBeginWaitDlg(0, nullptr, 1);
  // While the wait dialog is up, this tap never reaches the panel. After End the same tap records
  // command 7.
  driver.Tap(20, 20);
  EXPECT_TRUE(main.commands.empty());
  MzEndWaitDlg();
  EXPECT_FALSE(IsWaitDialogShown());
  driver.Tap(20, 20);
  EXPECT_EQ(main.commands, std::vector<int>{7});
}

}  // namespace
}  // namespace glossa::ui
