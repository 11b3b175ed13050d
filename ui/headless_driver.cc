// A display stand-in for tests.
#include "ui/headless_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/app.h"
#include "ui/input.h"
#include "ui/message_loop.h"
#include "ui/scene.h"
#include "ui/window.h"

namespace glossa::ui {

// Loop timers read the virtual clock now_, which moves only through Advance. The stall guard
// reports a loop that runs longer than watchdog_ms, and a separate thread catches a UI thread that
// never comes back to its loop.
HeadlessDriver::HeadlessDriver(uint32_t watchdog_ms) : watchdog_ms_(watchdog_ms) {
  Loop().SetClock([this] { return now_.load(); });
  Loop().SetStallGuard(watchdog_ms_, [this] { OnStuck(); });
  watchdog_ = std::thread([this] { WatchUiThread(); });
}

HeadlessDriver::~HeadlessDriver() {
  {
    // Messages still queued are dispatched under a run scope before teardown; an ordinary quit is
    // skipped, while the stalled exit code stops the draining.
    const MessageLoop::RunScope scope(Loop());
    MSG msg;
    while (Loop().PeekMessage(&msg)) {
      if (msg.message != WM_QUIT) {
        if (!PreTranslateAppMessage(&msg)) DispatchMessage(msg);
      } else if (static_cast<int>(msg.wParam) == MessageLoop::kStalledExitCode) {
        break;
      }
    }
  }
  {
    // stopping_ is set under the mutex so that the watcher's wait predicate sees it. The watcher
    // is joined before the guard and clock are removed, because it reads the loop's run-scope
    // start.
    std::lock_guard<std::mutex> lock(watchdog_mutex_);
    stopping_ = true;
  }
  watchdog_stop_.notify_all();
  watchdog_.join();
  Loop().SetStallGuard(0, nullptr);
  Loop().SetClock(&MessageLoop::SteadyNow);
}

void HeadlessDriver::OnStuck() {
  // stalled_ stops Advance from stepping any further.
  stalled_ = true;
  std::string modal;
  // The modal windows are named so that the failure shows which one was holding the loop.
  for (const CMzWnd* w : ModalWindows()) {
    modal += (modal.empty() ? "" : ", ") + std::string(w->GetMzClassName().begin(), w->GetMzClassName().end());
  }
  ADD_FAILURE() << "HeadlessDriver watchdog: a loop ran for more than " << watchdog_ms_
                << " ms; ending every loop. Modal windows: " << (modal.empty() ? "none" : modal);
}

void HeadlessDriver::WatchUiThread() {
  // The stall guard can only end loops that still run; a handler that never returns is caught only
  // here, after three times the limit (2000 ms gives 6000 ms).
  const uint32_t abort_after = watchdog_ms_ * 3;
  std::unique_lock<std::mutex> lock(watchdog_mutex_);
  while (!watchdog_stop_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_; })) {
    const uint32_t start = Loop().RunScopeStart();
    // Nothing is checked when the watchdog is off or the loop reports a start of 0.
    if (watchdog_ms_ == 0 || start == 0) continue;
    // Real steady time is used because the virtual clock does not move while a handler hangs. The
    // signed difference keeps a wrapped millisecond counter giving elapsed time.
    if (static_cast<int32_t>(MessageLoop::SteadyNow() - start) > static_cast<int32_t>(abort_after)) {
      std::fprintf(stderr,
                   "HeadlessDriver watchdog: the UI thread has not come back to its loop for %u ms "
                   "(a handler that never returns?); aborting\n",
                   abort_after);
      std::abort();
    }
  }
}

// Each input is followed by a pump, so a test sees its full effect on return.
void HeadlessDriver::Pointer(TouchPhase phase, int x, int y) {
  DeliverPointer(phase, x, y);
  PumpUntilIdle();
}

void HeadlessDriver::Tap(int x, int y) {
  // Both phases happen at the same point, so the control sees no movement.
  Press(x, y);
  Release(x, y);
}

void HeadlessDriver::Type(const UiWin& edit, std::u16string_view text) {
  DeliverText(edit.key(), text);
  PumpUntilIdle();
}

void HeadlessDriver::Home() {
  DeliverHomeKey();
  PumpUntilIdle();
}

void HeadlessDriver::Close() {
  DeliverClose();
  PumpUntilIdle();
}

size_t HeadlessDriver::PumpUntilIdle() {
  const MessageLoop::RunScope scope(Loop());
  size_t dispatched = 0;
  MSG msg;
  while (Loop().PeekMessage(&msg)) {
    if (msg.message == WM_QUIT) {
      // The quit code is kept and pumping stops, leaving any later messages queued.
      quit_code_ = static_cast<int>(msg.wParam);
      break;
    }
    if (!PreTranslateAppMessage(&msg)) DispatchMessage(msg);
    ++dispatched;
  }
  return dispatched;
}

void HeadlessDriver::Advance(uint32_t ms) {
  // Step through time so that repeating timers fire once per interval passed.
  const uint32_t end = now_ + ms;
  while (now_ < end && !stalled_) {
    now_ += std::min<uint32_t>(10, end - now_);
    PumpUntilIdle();
  }
}

nlohmann::json HeadlessDriver::Scene() const { return BuildScene(); }

namespace {

// The search is depth first: this window's controls come before its children's, and the first
// match wins (null when none matches).
nlohmann::json FindIn(const nlohmann::json& window, const std::function<bool(const nlohmann::json&)>& match) {
  for (const auto& c : window["controls"]) {
    if (match(c)) return c;
  }
  for (const auto& child : window["children"]) {
    auto found = FindIn(child, match);
    if (!found.is_null()) return found;
  }
  return nullptr;
}

nlohmann::json FindWindowIn(const nlohmann::json& window, std::string_view class_name) {
  // A window is checked before its children, so the outermost window with the class is the one
  // returned.
  if (window["class"] == class_name) return window;
  for (const auto& child : window["children"]) {
    auto found = FindWindowIn(child, class_name);
    if (!found.is_null()) return found;
  }
  return nullptr;
}

}  // namespace

nlohmann::json FindControl(const nlohmann::json& scene, const std::function<bool(const nlohmann::json&)>& match) {
  for (const auto& w : scene["windows"]) {
    auto found = FindIn(w, match);
    if (!found.is_null()) return found;
  }
  return nullptr;
}

nlohmann::json FindWindowInScene(const nlohmann::json& scene, std::string_view class_name) {
  for (const auto& w : scene["windows"]) {
    auto found = FindWindowIn(w, class_name);
    if (!found.is_null()) return found;
  }
  return nullptr;
}

}  // namespace glossa::ui
