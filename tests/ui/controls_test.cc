// The framework's controls driven as the display drives them: the list's touches and its scene, press
// and hold, the progress bar's timer, edits and focus, message boxes with titles and many buttons, and
// the popup menu.
#include "ui/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "ui/dialogs.h"
#include "ui/headless_driver.h"
#include "ui/input.h"
#include "ui/message_loop.h"
#include "ui/scene.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

// A window that records the notifications of its controls.
class Host : public CMzWndEx {
 public:
  std::vector<std::string> log;
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MZ_LIST_NOTIFY) {
      static const char* const kCodes[] = {"?", "select", "tap", "choose", "cancel", "hold"};
      const int code = static_cast<int>(wParam >> 16);
      log.push_back(std::string(kCodes[code >= 1 && code <= 5 ? code : 0]) + " " + std::to_string(lParam));
    } else if (message == WM_MZ_HOLD) {
      log.push_back("hold id " + std::to_string(wParam));
    } else if (message == WM_MZ_COMMAND) {
      log.push_back("command " + std::to_string(wParam));
    }
    return CMzWndEx::MzDefWndProc(message, wParam, lParam);
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Create(0, 0, 480, 720));
    window_.Show(true);
    list_.SetID(9);
    list_.SetPos(0, 100, 480, 350);  // five rows of 70 in view
    window_.AddUiWin(&list_);
  }
  void Fill(int count) {
    for (int i = 0; i < count; ++i) list_.AddItem({u"word " + Utf8ToUtf16(std::to_string(i)), u"gloss"});
  }
  nlohmann::json ListScene() {
    return FindControl(driver_.Scene(), [this](const nlohmann::json& c) { return c["key"] == list_.key(); });
  }
  // The middle of row `row` on the screen, while it is in view.
  int RowY(int row) {
    return 100 + list_.RowTop(static_cast<size_t>(row)) - list_.GetTopPos() + list_.RowHeight(row) / 2;
  }
  void Drag(int from_y, int to_y) {
    driver_.Press(240, from_y);
    driver_.Move(240, (from_y + to_y) / 2);
    driver_.Move(240, to_y);
    driver_.Release(240, to_y);
  }

  HeadlessDriver driver_;
  Host window_;
  UiListEx list_;
};

TEST_F(ControlsTest, ALongListDescribesOnlyTheRowsInViewAndScrollsByDragging) {
  Fill(5000);
  nlohmann::json scene = ListScene();
  EXPECT_EQ(scene["count"], 5000);
  EXPECT_EQ(scene["total_height"], 5000 * 70);
  EXPECT_EQ(scene["first"], 0);
  ASSERT_EQ(scene["rows"].size(), 5u);
  EXPECT_EQ(scene["rows"][4]["text"], "word 4");
  EXPECT_EQ(scene["rows"][4]["y"], 280);

  // Each step of a drag scrolls by the finger's movement and describes one screenful.
  Drag(400, 135);
  EXPECT_EQ(list_.GetTopPos(), 265);
  scene = ListScene();
  EXPECT_EQ(scene["top"], 265);
  EXPECT_EQ(scene["first"], 3);  // row 3 (210..280) is partly in view
  ASSERT_EQ(scene["rows"].size(), 6u);
  EXPECT_EQ(scene["rows"][0]["text"], "word 3");
  EXPECT_LT(scene.dump().size(), 1000u);

  // Scrolling stops at either end.
  list_.SetTopPos(5000 * 70 - 400);
  Drag(150, 449);
  Drag(440, 80);
  EXPECT_EQ(list_.GetTopPos(), 5000 * 70 - 350);
  EXPECT_EQ(ListScene()["rows"].back()["text"], "word 4999");
  list_.ScrollToTop();
  Drag(100, 450);
  EXPECT_EQ(list_.GetTopPos(), 0);
}

TEST_F(ControlsTest, ATapSelectsAndTheNextTapOnTheSameRowChoosesIt) {
  Fill(8);
  driver_.Tap(240, RowY(2));
  EXPECT_EQ(list_.GetSelectedIndex(), 2);
  driver_.Tap(240, RowY(2));
  driver_.Tap(240, RowY(3));
  EXPECT_EQ(window_.log,
            (std::vector<std::string>{"select 2", "tap 2", "select 2", "tap 2", "choose 2", "select 3", "tap 3"}));

  // The owner can let one tap choose a row; a drag cancels the selection and is no tap.
  window_.log.clear();
  list_.SetLastTappedRow(0);
  Drag(RowY(0), RowY(0) - 60);
  EXPECT_EQ(list_.GetSelectedIndex(), -1);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"select 0", "cancel -1"}));
  window_.log.clear();
  list_.ScrollToTop();
  driver_.Tap(240, RowY(0));
  EXPECT_EQ(window_.log, (std::vector<std::string>{"select 0", "tap 0", "choose 0"}));

  // A small wobble is still a tap; below the last row nothing is selected or tapped.
  window_.log.clear();
  driver_.Press(240, RowY(1));
  driver_.Move(240, RowY(1) + 8);
  driver_.Release(240, RowY(1) + 8);
  list_.RemoveAll();
  list_.AddItem({u"only", u""});
  driver_.Tap(240, 300);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"select 1", "tap 1", "select -1"}));
}

TEST_F(ControlsTest, SectionHeadersAndTallRowsArePlacedByTheirHeightsAndHeadersAreNeverSelected) {
  list_.AddItem({u"A", u"", 0, 40, true});
  list_.AddItem({u"apple", u""});
  list_.AddItem({u"avocado", u"n. 鳄梨", 0, 120});
  list_.AddItem({u"B", u"", 0, 40, true});
  list_.AddItem({u"banana", u""});
  // Offsets: 0, 40, 110, 230, 270; 340 in all.
  const struct {
    int y;  // from the list's top
    int row;
  } hits[] = {{0, 0}, {39, 0}, {40, 1}, {109, 1}, {110, 2}, {229, 2}, {230, 3}, {339, 4}, {340, -1}};
  for (const auto& h : hits) EXPECT_EQ(list_.CalcIndexOfPos(0, 100 + h.y), h.row) << h.y;
  const nlohmann::json scene = ListScene();
  EXPECT_EQ(scene["total_height"], 340);
  ASSERT_EQ(scene["rows"].size(), 5u);
  EXPECT_EQ(scene["rows"][2]["y"], 110);
  EXPECT_EQ(scene["rows"][2]["h"], 120);
  EXPECT_EQ(scene["rows"][2]["second"], "n. 鳄梨");
  EXPECT_EQ(scene["rows"][3]["header"], true);

  driver_.Tap(240, 100 + 250);  // on the header "B"
  driver_.Tap(240, 100 + 250);
  EXPECT_EQ(list_.GetSelectedIndex(), -1);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"select -1", "select -1"}));

  // A new row height moves the rows that have none of their own.
  list_.SetItemHeight(50);
  EXPECT_EQ(list_.RowTop(4), 250);
  EXPECT_EQ(list_.TotalHeight(), 300);
}

TEST_F(ControlsTest, PressAndHoldIsReportedOnceAndItsReleaseIsNoTap) {
  Fill(3);
  UiButton button;
  button.SetID(31);
  button.SetPos(0, 500, 200, 80);
  button.SetHoldTime(600);
  window_.AddUiWin(&button);
  list_.SetHoldTime(600);

  driver_.Press(240, RowY(1));
  driver_.Advance(599);
  EXPECT_TRUE(window_.log.size() == 1u && window_.log[0] == "select 1");
  driver_.Advance(1000);
  driver_.Release(240, RowY(1));
  driver_.Press(50, 540);
  driver_.Advance(700);
  driver_.Release(50, 540);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"select 1", "hold 1", "hold id 31"}));

  // A quick tap, or a finger that moves away, is no hold.
  window_.log.clear();
  driver_.Tap(50, 540);
  driver_.Press(50, 540);
  driver_.Move(50, 560);
  driver_.Advance(1000);
  driver_.Release(50, 560);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"command 31", "command 31"}));
}

TEST_F(ControlsTest, AProgressBarRunsOnItsTimerAndStops) {
  UiProgress bar;
  bar.SetPos(10, 600, 460, 12);
  window_.AddUiWin(&bar);
  bar.SetRange(40);
  bar.SetValue(25);
  bar.Run(10, 100);
  driver_.Advance(100);
  EXPECT_EQ(bar.GetValue(), 35);
  driver_.Advance(100);
  EXPECT_EQ(bar.GetValue(), 0);  // past the maximum it starts again
  const nlohmann::json scene =
      FindControl(driver_.Scene(), [&](const nlohmann::json& c) { return c["key"] == bar.key(); });
  EXPECT_EQ(scene["kind"], "progress");
  EXPECT_EQ(scene["running"], true);
  EXPECT_EQ(scene["max"], 40);
  bar.Stop();
  driver_.Advance(500);
  EXPECT_EQ(bar.GetValue(), 0);
  bar.SetValue(99);
  EXPECT_EQ(bar.GetValue(), 40);

  // A bar that goes away takes its timer with it.
  {
    UiProgress gone;
    window_.AddUiWin(&gone);
    gone.Run(1, 10);
  }
  driver_.Advance(100);
}

TEST_F(ControlsTest, EditsTakeTypedLinesUnlessReadOnlyAndLoseFocusWhenHidden) {
  Host child;
  ASSERT_TRUE(child.Create(0, 0, 480, 300, window_.m_hWnd));
  child.Show(true);
  UiEdit box;
  int changes = 0;
  box.on_text_changed = [&](UiSingleLineEdit&) { ++changes; };
  child.AddUiWin(&box);
  driver_.Type(box, u"first line\nsecond line");
  EXPECT_EQ(box.GetText(), u"first line\nsecond line");
  box.SetReadOnly(true);
  driver_.Type(box, u"changed");
  EXPECT_EQ(box.GetText(), u"first line\nsecond line");
  EXPECT_EQ(changes, 1);
  const nlohmann::json scene =
      FindControl(driver_.Scene(), [&](const nlohmann::json& c) { return c["key"] == box.key(); });
  EXPECT_EQ(scene["kind"], "multiline_edit");
  EXPECT_EQ(scene["readonly"], true);

  // The focus goes when the box, its window or a window around it is hidden.
  for (const auto& hide : std::vector<std::function<void(bool)>>{
           [&](bool show) { box.SetVisible(show); },
           [&](bool show) { child.Show(show); },
           [&](bool show) { window_.Show(show); },
       }) {
    DeliverFocus(box.key(), true);
    ASSERT_TRUE(box.HasFocus());
    hide(false);
    EXPECT_FALSE(box.HasFocus());
    hide(true);
  }
}

TEST(DialogWindowsTest, AMessageBoxShowsItsTitleAndAnswersByAnyOfItsButtons) {
  HeadlessDriver driver;
  SetDialogResponder(nullptr);
  ClearDialogHistory();
  nlohmann::json seen;
  Loop().PostTask([&] {
    seen = FindWindowInScene(driver.Scene(), "MzMessageBox");
    const auto third = FindControl(driver.Scene(), [](const auto& c) { return c["kind"] == "button" && c["id"] == 3; });
    ASSERT_FALSE(third.is_null());
    const int x = third["rect"][0].get<int>() + 5, y = third["rect"][1].get<int>() + 5;
    DeliverPointer(TouchPhase::kDown, x, y);
    DeliverPointer(TouchPhase::kUp, x, y);
  });
  EXPECT_EQ(MzMessageBoxButtons(0, u"同步冲突", u"单词本", {u"上传", u"下载", u"合并", u"取消"}), 3);
  ASSERT_FALSE(seen.is_null());
  EXPECT_EQ(seen["role"], "dialog");
  EXPECT_EQ(seen["modal"], true);
  std::vector<std::string> texts;
  std::vector<int> tops;
  for (const auto& c : seen["controls"]) {
    texts.push_back(c["text"]);
    if (c["kind"] == "button") tops.push_back(c["rect"][1]);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"单词本", "同步冲突", "上传", "下载", "合并", "取消"}));
  ASSERT_EQ(tops.size(), 4u);
  EXPECT_LT(tops[0], tops[1]);  // four buttons stand one under the other
  EXPECT_EQ(seen["controls"][0]["kind"], "caption");

  // A responder sees the same request.
  SetDialogResponder([](const DialogRequest& r) { return static_cast<int>(r.buttons.size()); });
  EXPECT_EQ(MzMessageBoxButtons(0, u"text", u"", {u"a", u"b", u"c"}), 3);
  EXPECT_EQ(DialogHistory().back().buttons.size(), 3u);
  SetDialogResponder(nullptr);
}

TEST(DialogWindowsTest, TheSelfClosingBoxAlsoClosesOnATap) {
  HeadlessDriver driver;
  SetDialogResponder(nullptr);
  Loop().PostTask([] {
    DeliverPointer(TouchPhase::kDown, 240, 100);
    DeliverPointer(TouchPhase::kUp, 240, 100);
  });
  EXPECT_EQ(MzAutoMsgBoxEx(0, u"已添加", 60000), 1);
  EXPECT_TRUE(ModalWindows().empty());
}

TEST(DialogWindowsTest, APopupMenuAnswersTheChosenItemOrNothingForATapBesideIt) {
  HeadlessDriver driver;
  SetDialogResponder(nullptr);
  const std::vector<MenuItem> items = {{11, u"复制"}, {12, u"删除", false}, {13, u"查词"}};
  struct Case {
    int tap_row;  // -1: beside the menu
    int answer;
  };
  for (const Case c : {Case{2, 13}, Case{-1, 0}}) {
    nlohmann::json menu;
    Loop().PostTask([&] {
      const nlohmann::json scene = driver.Scene();
      ASSERT_EQ(FindWindowInScene(scene, "MzPopupMenu")["role"], "menu");
      menu = FindControl(scene, [](const auto& m) { return m["kind"] == "menu"; });
      ASSERT_FALSE(menu.is_null());
      // A disabled item does not answer.
      const int x = menu["rect"][0].get<int>() + 10;
      const int y0 = menu["rect"][1].get<int>() + menu["row_height"].get<int>() / 2;
      DeliverPointer(TouchPhase::kDown, x, y0 + menu["row_height"].get<int>());
      DeliverPointer(TouchPhase::kUp, x, y0 + menu["row_height"].get<int>());
      const int y = c.tap_row >= 0 ? y0 + c.tap_row * menu["row_height"].get<int>() : 5;
      Loop().PostTask([=] {
        DeliverPointer(TouchPhase::kDown, x, y);
        DeliverPointer(TouchPhase::kUp, x, y);
      });
    });
    EXPECT_EQ(MzPopupMenu(0, items, 400, 700), c.answer) << c.tap_row;
    // The menu is moved to fit the work area.
    ASSERT_FALSE(menu.is_null());
    EXPECT_LE(menu["rect"][0].get<int>() + menu["rect"][2].get<int>(), 480);
    EXPECT_LE(menu["rect"][1].get<int>() + menu["rect"][3].get<int>(), 720);
    EXPECT_EQ(menu["items"][1]["enabled"], false);
  }
  EXPECT_TRUE(ModalWindows().empty());

  SetDialogResponder([](const DialogRequest& r) { return r.kind == DialogRequest::Kind::kMenu ? 2 : 1; });
  EXPECT_EQ(MzPopupMenu(0, items, 0, 0), 0);  // the disabled one
  SetDialogResponder(nullptr);
}

TEST(DialogWindowsTest, TheBusyIndicatorIsDrawnByItsRole) {
  HeadlessDriver driver;
  MzBeginWaitDlg(0, nullptr, 1);
  EXPECT_EQ(FindWindowInScene(driver.Scene(), "MzWaitDlg")["role"], "busy");
  MzEndWaitDlg();
}

}  // namespace
}  // namespace glossa::ui
