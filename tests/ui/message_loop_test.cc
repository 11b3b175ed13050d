// The UI message loop: ordering, timers, posting from other threads, and its life at exit.
#include "ui/message_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "tests/ui/test_windows.h"
#include "ui/headless_driver.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

using testing::Recorder;
using testing::WM_TEST;

TEST(MessageLoopTest, MessagesFromAnyThreadArriveInOrderAndDeadWindowsGetNothing) {
  HeadlessDriver driver;
  Recorder window;
  ASSERT_TRUE(window.Create(0, 0, 480, 720));
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) PostMessage(window.m_hWnd, WM_TEST, i);
  });
  worker.join();
  driver.PumpUntilIdle();
  ASSERT_EQ(window.log.size(), 100u);
  EXPECT_EQ(window.log.front(), "test 0");
  EXPECT_EQ(window.log.back(), "test 99");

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
  driver.Advance(120);  // 50 and 100 and 150
  EXPECT_EQ(window.log, (std::vector<std::string>{"timer 1", "timer 1", "timer 1"}));
  window.KillTimer(1);
  driver.Advance(200);
  EXPECT_EQ(window.log.size(), 3u);
}

// Keeps (sender, sequence) of WM_TEST and the senders of WM_BROADCAST_TEST.
constexpr UINT WM_BROADCAST_TEST = WM_USER + 2;
class Tally : public CMzWnd {
 public:
  std::vector<std::vector<int>> sequences = std::vector<std::vector<int>>(8);
  std::vector<int> broadcasts;
  std::vector<std::thread::id> threads;
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    threads.push_back(std::this_thread::get_id());
    if (message == WM_TEST) sequences.at(wParam >> 16).push_back(static_cast<int>(wParam & 0xFFFF));
    if (message == WM_BROADCAST_TEST) broadcasts.push_back(static_cast<int>(wParam));
    return CMzWnd::MzDefWndProc(message, wParam, lParam);
  }
};

// Workers post to a window that lives throughout, to windows that come and go, and to every
// top-level window, while the UI thread creates, pumps and destroys windows.
TEST(MessageLoopThreadsTest, PostsFromSeveralThreadsWhileWindowsComeAndGo) {
  constexpr int kThreads = 4;
  constexpr int kPosts = 2000;
  constexpr int kBroadcastEvery = 50;
  constexpr int kCycles = 400;
  HeadlessDriver driver;
  Tally stable;
  ASSERT_TRUE(stable.Create(0, 0, 480, 720));
  const HWND stable_handle = stable.m_hWnd;
  std::atomic<HWND> passing{0};
  std::atomic<int> started{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      ++started;
      for (int i = 0; i < kPosts; ++i) {
        EXPECT_TRUE(PostMessage(stable_handle, WM_TEST, (static_cast<WPARAM>(t) << 16) | i));
        // The passing window may be gone already: the post is then refused, or dropped at dispatch.
        PostMessage(passing.load(), WM_TEST, static_cast<WPARAM>(7) << 16);
        if (i % kBroadcastEvery == 0) PostMessage(HWND_BROADCAST, WM_BROADCAST_TEST, t);
        EXPECT_TRUE(IsWindow(stable_handle));
        if (i % 100 == 0) std::this_thread::yield();
      }
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int c = 0; c < kCycles && std::chrono::steady_clock::now() < deadline; ++c) {
    auto top = std::make_unique<Tally>();
    auto child = std::make_unique<Tally>();
    auto popup = std::make_unique<Tally>();
    ASSERT_TRUE(top->Create(0, 0, 10, 10));
    ASSERT_TRUE(child->Create(0, 0, 5, 5, stable.m_hWnd));
    ASSERT_TRUE(popup->Create(0, 0, 5, 5, stable.m_hWnd, 0, WS_POPUP));
    const Tally* pick[] = {top.get(), child.get(), popup.get()};
    passing = pick[c % 3]->m_hWnd;
    driver.PumpUntilIdle();
    EXPECT_TRUE(child->broadcasts.empty()) << "a broadcast reached a child window";
    // The windows die with messages for them still arriving; those are dropped at dispatch.
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(started.load(), kThreads);
  driver.PumpUntilIdle();

  for (int t = 0; t < kThreads; ++t) {
    const std::vector<int>& got = stable.sequences[t];
    ASSERT_EQ(got.size(), static_cast<size_t>(kPosts)) << "thread " << t;
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(got[i], i) << "thread " << t;
  }
  EXPECT_EQ(stable.broadcasts.size(), static_cast<size_t>(kThreads * kPosts / kBroadcastEvery));
  for (const auto id : stable.threads) ASSERT_EQ(id, std::this_thread::get_id());
}

// The signal thread, the display's listeners and workers may post while main returns and statics
// are destroyed; the loop (and what posting reads) must still be there.
TEST(MessageLoopThreadsDeathTest, ThreadsMayPostWhileTheProcessExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Loop();
        static std::atomic<int> posted{0};
        std::thread([] {
          for (int i = 0; i < 100000; ++i) {
            Loop().PostTask([] {});
            PostMessage(HWND_BROADCAST, WM_TEST);
            PostMessage(1, WM_TEST);
            ++posted;
          }
        }).detach();
        while (posted.load() < 1000) std::this_thread::yield();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace glossa::ui
