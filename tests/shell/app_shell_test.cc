// Headless runs of the application: start-up outcomes, shutdown, tabs and message routing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/k3dict_app.h"
#include "app/messages.h"
#include "app/settings_records.h"
#include "tests/shell/scene_points.h"
#include "tests/shell/shell_fixture.h"
#include "ui/dialogs.h"
#include "ui/headless_driver.h"
#include "ui/input.h"
#include "ui/message_loop.h"
#include "ui/win_api.h"

namespace glossa {
namespace {

namespace fs = std::filesystem;
using testing::ScopedPlatform;
using testing::TempFolder;

std::unique_ptr<Platform> Handset(const std::string& folder, const char* profile = "handset.json") {
  std::string error;
  auto platform = MakeSimulatedPlatform(std::string(GLOSSA_SOURCE_DIR) + "/data/devices/" + profile, folder, &error);
  EXPECT_NE(platform, nullptr) << error;
  return platform;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class AppShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::SetDialogResponder([](const ui::DialogRequest&) { return 1; });
    ui::ClearDialogHistory();
    TheUsageStats() = UsageStats{};
    TheAppConfig() = AppConfig{};
  }
  void TearDown() override { ui::SetDialogResponder(nullptr); }

  // Taps the tab button of `tab` (1..5) where the display shows it.
  void TapTab(int tab) { testing::Tap(driver_, testing::CentreOf(driver_.Scene(), "cToolBar", kIdTabDict + tab - 1)); }

  TempFolder folder_;
  ui::HeadlessDriver driver_;
};

TEST_F(AppShellTest, CompleteStartAndOrderlyEndSaveTheRecords) {
  ScopedPlatform platform(Handset(folder_.path()));
  {
    CK3DictApp app;
    ASSERT_EQ(app.Init(), 1);
    CK3DictMainWnd& main = app.main_window();
    EXPECT_TRUE(main.IsVisible());
    EXPECT_EQ(main.GetWindowText(), u"Vexil词典");
    EXPECT_EQ(CurrentTab(), 1);
    EXPECT_TRUE(main.dict_view().IsVisible());
    EXPECT_FALSE(main.baike_view().IsVisible());
    EXPECT_EQ(main.dict_view().status_text(), u"初始化网络...");
    EXPECT_FALSE(ui::IsWaitDialogShown());
    EXPECT_TRUE(fs::is_directory(folder_.path() + "cache"));
    std::ofstream(folder_.path() + "cache/audio.mp3") << "x";

    driver_.Close();  // WM_CLOSE from the page
    ASSERT_EQ(driver_.quit_code(), 0);
    app.Done();
  }
  EXPECT_EQ(fs::file_size(folder_.path() + "config"), 208u);
  EXPECT_EQ(fs::file_size(folder_.path() + "stat"), 576u);
  EXPECT_TRUE(fs::is_empty(folder_.path() + "cache"));
  UsageStats saved;
  ASSERT_TRUE(ReadUsageStats(&saved));
  EXPECT_EQ(saved.AppLaunch, 1u);
}

TEST_F(AppShellTest, StorageLentToAUsbHostRefusesAndWritesNothing) {
  ScopedPlatform platform(Handset(folder_.path(), "usb-host.json"));
  CK3DictApp app;
  EXPECT_EQ(app.Init(), 0);
  ASSERT_EQ(ui::DialogHistory().size(), 1u);
  EXPECT_EQ(ui::DialogHistory()[0].text, u"该程序不能在U盘模式下运行，请先断开USB连接");
  driver_.PumpUntilIdle();
  EXPECT_EQ(driver_.quit_code(), 0);
  app.Done();
  EXPECT_EQ(FilesIn(folder_.path()), std::vector<std::string>{});
}

TEST_F(AppShellTest, ASecondInstanceShowsTheFirstAndEndsWithoutWriting) {
  ScopedPlatform platform(Handset(folder_.path()));
  CK3DictApp first;
  ASSERT_EQ(first.Init(), 1);
  first.main_window().Show(false);
  const auto files = FilesIn(folder_.path());
  {
    CK3DictApp second;
    EXPECT_EQ(second.Init(), 0);
    second.Done();
  }
  EXPECT_TRUE(first.main_window().IsVisible());  // shown again by the second start
  EXPECT_EQ(FilesIn(folder_.path()), files);
  driver_.PumpUntilIdle();
}

TEST_F(AppShellTest, TabsSwitchViewsAndCarryTheWordBetweenDictionaryAndEncyclopedia) {
  ScopedPlatform platform(Handset(folder_.path()));
  CK3DictApp app;
  ASSERT_EQ(app.Init(), 1);
  CK3DictMainWnd& main = app.main_window();
  const struct {
    int tab;
    ui::CMzWnd* view;
  } tabs[] = {{2, &main.baike_view()},
              {3, &main.translate_view()},
              {4, &main.wordbook_view()},
              {5, &main.option_view()},
              {1, &main.dict_view()}};
  for (const auto& t : tabs) {
    TapTab(t.tab);
    EXPECT_EQ(CurrentTab(), t.tab);
    for (ui::CMzWnd* v :
         std::initializer_list<ui::CMzWnd*>{&main.dict_view(), &main.baike_view(), &main.translate_view(),
                                            &main.wordbook_view(), &main.option_view()}) {
      EXPECT_EQ(v->IsVisible(), v == t.view)
          << "tab " << t.tab << " " << std::string(v->GetMzClassName().begin(), v->GetMzClassName().end());
    }
    EXPECT_TRUE(main.tool_bar().button(t.tab - 1).IsPressed());
  }

  // Dictionary input carried to the encyclopedia, which then searches it (409).
  driver_.Type(main.dict_view().input(), u"apple");
  TapTab(2);
  EXPECT_EQ(main.baike_view().GetInputText(), u"apple");
  EXPECT_EQ(main.baike_view().shown_word(), u"apple");
  // Back: the dictionary already has "apple" typed: nothing is rewritten or searched.
  TapTab(1);
  EXPECT_EQ(main.dict_view().shown_word(), u"");
  // A new word typed in the encyclopedia goes to the dictionary and is searched there (405).
  TapTab(2);
  driver_.Type(main.baike_view().input(), u"pear");
  TapTab(1);
  EXPECT_EQ(main.dict_view().GetInputText(), u"pear");
  EXPECT_EQ(main.dict_view().shown_word(), u"pear");
  // An empty dictionary input carries nothing.
  driver_.Type(main.dict_view().input(), u"");
  TapTab(2);
  EXPECT_EQ(main.baike_view().GetInputText(), u"pear");
}

TEST_F(AppShellTest, MessagesAreRoutedAsTheMainWindowPromises) {
  ScopedPlatform platform(Handset(folder_.path()));
  CK3DictApp app;
  ASSERT_EQ(app.Init(), 1);
  CK3DictMainWnd& main = app.main_window();
  const HWND hwnd = main.m_hWnd;

  // Network states go to the last shown result view, even while the menu page is up.
  TapTab(3);
  TapTab(5);
  ui::PostMessage(hwnd, WM_NET_STATE, 2);
  driver_.PumpUntilIdle();
  EXPECT_EQ(main.translate_view().status_text(), u"建立连接...");
  EXPECT_EQ(main.dict_view().status_text(), u"初始化网络...");

  ui::PostMessage(hwnd, WM_WORDBOOK_DIRTY);
  driver_.PumpUntilIdle();
  EXPECT_TRUE(main.wordbook_view().dirty);

  // The update check without a network ends in the connection error box.
  ui::ClearDialogHistory();
  ui::PostMessage(hwnd, WM_CHECK_UPDATE);
  driver_.PumpUntilIdle();
  ASSERT_EQ(ui::DialogHistory().size(), 1u);
  EXPECT_EQ(ui::DialogHistory()[0].text, u"网络连接异常，请稍后再试!");
  EXPECT_FALSE(ui::IsWaitDialogShown());
  ui::PostMessage(hwnd, WM_UPDATE_RESULT, 1);
  driver_.PumpUntilIdle();
  EXPECT_EQ(ui::DialogHistory().back().text, u"未发现新版本");
  // A worker's answer hands its download address over with the message; "yes" opens it.
  std::vector<std::string> opened;
  ui::SetExternalUrlOpener([&](const std::string& url) { opened.push_back(url); });
  std::thread([hwnd] { EXPECT_TRUE(PostUpdateAnswer(hwnd, true, "http://example.invalid/new.cab")); }).join();
  driver_.PumpUntilIdle();
  ui::SetExternalUrlOpener(nullptr);
  EXPECT_EQ(ui::DialogHistory().back().text, u"发现新版本，是否立即下载？");
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.invalid/new.cab"});

  // The wordbook's word shown in the dictionary: tab 1 selected and an online lookup posted.
  main.wordbook_view().current_word = u"book";
  TapTab(4);
  ui::PostMessage(hwnd, WM_SHOW_WORD_IN_DICT);
  driver_.PumpUntilIdle();
  EXPECT_EQ(CurrentTab(), 1);
  EXPECT_TRUE(main.dict_view().IsVisible());
  EXPECT_EQ(main.dict_view().shown_word(), u"book");

  // USB notification: wParam 1 is ignored, wParam 0 ends the program.
  const UINT usb = ui::RegisterWindowMessage(u"UsbNotifyMsgName");
  ui::PostMessage(hwnd, usb, 1);
  driver_.PumpUntilIdle();
  EXPECT_FALSE(driver_.quit_code().has_value());
  ui::PostMessage(hwnd, usb, 0);
  driver_.PumpUntilIdle();
  EXPECT_EQ(driver_.quit_code(), 0);
}

TEST_F(AppShellTest, HomeKeyClosesTheAccountDialogAndEndsTheProgram) {
  ScopedPlatform platform(Handset(folder_.path()));
  CK3DictApp app;
  ASSERT_EQ(app.Init(), 1);
  const HWND hwnd = app.main_window().m_hWnd;
  // The Home key arrives while the account dialog runs its modal loop.
  ui::PostMessage(hwnd, WM_OPEN_ACCOUNT);
  ui::Loop().PostTask([&] {
    EXPECT_NE(app.main_window().account_dialog(), 0u);
    ui::DeliverHomeKey();
  });
  driver_.PumpUntilIdle();
  EXPECT_EQ(app.main_window().account_dialog(), 0u);
  EXPECT_TRUE(ui::ModalWindows().empty());
  EXPECT_EQ(driver_.quit_code(), 0);
}

}  // namespace
}  // namespace glossa

namespace glossa {
namespace {

TEST_F(AppShellTest, ADragScrollsThePageItBeganOnAndNothingElse) {
  ScopedPlatform platform(Handset(folder_.path()));
  CK3DictApp app;
  ASSERT_EQ(app.Init(), 1);
  CK3DictMainWnd& main = app.main_window();
  const ui::UiBrowser& start_page = main.dict_view().page_host(cDictCdView::kStartPage).browser();
  const testing::ScenePoint on_page = testing::CentreOfKey(driver_.Scene(), start_page.key());
  driver_.Press(on_page.x, on_page.y);
  driver_.Move(on_page.x, on_page.y);
  EXPECT_EQ(start_page.scroll_total(), 0);
  driver_.Move(on_page.x, on_page.y - 30);  // finger up by 30: the page scrolls down by 30
  EXPECT_EQ(start_page.scroll_total(), 30);
  driver_.Move(on_page.x, on_page.y - 20);
  EXPECT_EQ(start_page.scroll_total(), 20);
  driver_.Release(on_page.x, on_page.y - 20);

  // Moves without a finger down, and drags that begin elsewhere, leave the page alone.
  driver_.Move(on_page.x, on_page.y - 200);
  const testing::ScenePoint tab_bar = testing::CentreOf(driver_.Scene(), "cToolBar", kIdTabDict);
  driver_.Press(tab_bar.x, tab_bar.y);
  driver_.Move(tab_bar.x, tab_bar.y - 300);
  driver_.Release(tab_bar.x, tab_bar.y - 300);
  TapTab(3);
  driver_.Press(on_page.x, on_page.y);
  driver_.Move(on_page.x, on_page.y - 100);
  driver_.Release(on_page.x, on_page.y - 100);
  EXPECT_EQ(start_page.scroll_total(), 20);
}

}  // namespace
}  // namespace glossa
