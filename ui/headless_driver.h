// Drives the UI framework without a display, for tests: inject input, pump the loop, read the scene.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ui/controls.h"

namespace glossa::ui {

// Owns a test clock for the UI loop (starting at 1,000 ms) while it lives. UI-thread (test thread)
// only; the clock itself may be read by posting threads. Lives in the glossa_ui_testing library,
// which reports to GoogleTest.
//
// Watchdog: while the driver lives, a loop (a pump of the driver, a modal loop, the application's
// loop) that runs for longer than `watchdog_ms` of real time fails the running test and is ended:
// every loop inside it returns as if quit, and quit_code() holds MessageLoop::kStalledExitCode. A UI
// thread that does not come back to the loop at all (a handler that never returns) aborts the process
// after twice as long again, with a message, so that the run goes on with that test failed.
class HeadlessDriver {
 public:
  static constexpr uint32_t kDefaultWatchdogMs = 5000;

  explicit HeadlessDriver(uint32_t watchdog_ms = kDefaultWatchdogMs);
  // Runs what is still queued (quit messages included), so the loop is empty for what runs next.
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  void Tap(int x, int y);
  void Press(int x, int y) { Pointer(TouchPhase::kDown, x, y); }
  void Move(int x, int y) { Pointer(TouchPhase::kMove, x, y); }
  void Release(int x, int y) { Pointer(TouchPhase::kUp, x, y); }
  void Type(const UiWin& edit, std::u16string_view text);
  void Home();
  void Close();

  // Runs every message and task that is ready, then returns how many messages were dispatched.
  // A quit message stops the pumping and is remembered.
  size_t PumpUntilIdle();
  // Moves the test clock forward and pumps, so timers that came due fire.
  void Advance(uint32_t ms);
  uint32_t now() const { return now_.load(); }

  std::optional<int> quit_code() const { return quit_code_; }
  // Whether the watchdog has ended a loop.
  bool stalled() const { return stalled_; }
  nlohmann::json Scene() const;

 private:
  void Pointer(TouchPhase phase, int x, int y);
  void OnStuck();
  void WatchUiThread();

  std::atomic<uint32_t> now_{1000};
  std::optional<int> quit_code_;
  const uint32_t watchdog_ms_;
  bool stalled_ = false;

  std::mutex watchdog_mutex_;
  std::condition_variable watchdog_stop_;
  bool stopping_ = false;  // guarded by watchdog_mutex_
  std::thread watchdog_;
};

// Helpers for reading a scene in tests: the first control (depth-first, any shown window) for
// which `match` returns true, or null json.
nlohmann::json FindControl(const nlohmann::json& scene, const std::function<bool(const nlohmann::json&)>& match);
// The first shown window with this class name, or null json.
nlohmann::json FindWindowInScene(const nlohmann::json& scene, std::string_view class_name);

}  // namespace glossa::ui
