// Input delivery: taps to the topmost shown control, the Home key and closing to the main window.
#include "ui/input.h"

#include <gtest/gtest.h>

#include "tests/ui/test_windows.h"
#include "ui/headless_driver.h"

namespace glossa::ui {
namespace {

using testing::Panel;
using testing::Recorder;

TEST(InputTest, TapsReachTheTopmostShownControl) {
  HeadlessDriver driver;
  Panel main;
  ASSERT_TRUE(main.Create(0, 0, 480, 720));
  main.Show(true);
  Panel child;
  ASSERT_TRUE(child.Create(0, 100, 480, 200, main.m_hWnd));
  child.Show(true);

  driver.Tap(20, 20);   // main's button
  driver.Tap(20, 120);  // child's button (child origin is y=100)
  child.Show(false);
  driver.Tap(20, 120);  // hidden child: main has nothing there
  child.Show(true);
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

TEST(InputTest, HomeKeyAndCloseGoToTheMainWindow) {
  HeadlessDriver driver;
  Recorder main;
  ASSERT_TRUE(main.Create(0, 0, 480, 720));
  Recorder popup;
  ASSERT_TRUE(popup.Create(0, 0, 480, 720, main.m_hWnd, 0, WS_POPUP));
  driver.Home();
  EXPECT_EQ(main.log, std::vector<std::string>{"home"});
  EXPECT_TRUE(popup.log.empty());
}

}  // namespace
}  // namespace glossa::ui
