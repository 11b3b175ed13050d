// The UI thread's message queue: posted messages, framework tasks, timers and nested loops.
//
// Threads: Post, PostTask, Quit and Wake may be called from any thread. Everything else
// (GetMessage, timers, pumping, run scopes, the stall guard) belongs to the UI thread (see
// ui/ui_thread.h) and checks so in debug builds. The process's loop (Loop()) is never destroyed, so
// a thread may post to it at any moment, even while the process exits.
// Messages and tasks run in the order they were queued. A timer fires as a WM_TIMER message when
// the queue holds nothing earlier.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "ui/win_types.h"

namespace glossa::ui {

class MessageLoop {
 public:
  using Task = std::function<void()>;
  using Clock = std::function<uint32_t()>;  // milliseconds, monotonic

  MessageLoop();

  // Any thread. The queue shares the message's payload until the message is taken.
  void Post(const MSG& msg);
  void PostTask(Task task);
  void Quit(int exit_code);

  // GetMessage and PeekMessage overwrite *msg, releasing the payload of the message it held.
  // UI thread. Waits for the next message and returns it; tasks and due timers that come first
  // are handled on the way. Returns false for WM_QUIT (`msg->wParam` holds the exit code).
  bool GetMessage(MSG* msg);

  // UI thread. Returns the next ready message without waiting, or false when nothing is ready
  // now. A task is run here and reported as a WM_NULL message.
  bool PeekMessage(MSG* msg);

  // Timers of a window; setting an existing (hwnd, id) restarts it.
  void SetTimer(HWND hwnd, UINT id, uint32_t interval_ms);
  void KillTimer(HWND hwnd, UINT id);
  void KillTimers(HWND hwnd);

  // UI thread.
  uint32_t Now() const { return clock_(); }
  // UI thread. Tests drive time themselves; the default is the steady clock. The clock is also
  // called from posting threads (to stamp messages), so it must be safe to call from any thread.
  void SetClock(Clock clock);
  static uint32_t SteadyNow();
  // Wakes a waiting GetMessage, e.g. after a test clock moved.
  void Wake();

  // Called on the UI thread each time the queue runs dry, before waiting.
  std::function<void()> on_idle;

  // Marks a loop that runs until some condition holds (a modal loop, the application's loop, a test
  // driver's pump); scopes nest, and the outermost one's start is what the stall guard measures.
  class RunScope {
   public:
    explicit RunScope(MessageLoop& loop);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

   private:
    MessageLoop& loop_;
  };

  // The exit code the loops see when the stall guard ends them.
  static constexpr int kStalledExitCode = -0x5717;

  // A guard for tests against loops that never end. While set (limit_ms > 0), the UI thread is
  // stuck once the outermost RunScope has lasted `limit_ms` of real time: `on_stuck` runs once on
  // the UI thread, then every GetMessage and PeekMessage returns WM_QUIT (kStalledExitCode) at once
  // until the outermost scope ends, so that every nested loop unwinds. 0 removes the guard.
  void SetStallGuard(uint32_t limit_ms, std::function<void()> on_stuck);
  // Any thread: when the outermost RunScope began (SteadyNow), or 0 outside every scope. A watchdog
  // thread reads it to catch a UI thread that never comes back to the loop at all.
  uint32_t RunScopeStart() const { return scope_start_ms_.load(); }

 private:
  struct Entry {
    MSG msg;
    Task task;  // set for framework tasks; msg unused then
  };
  struct Timer {
    HWND hwnd;
    UINT id;
    uint32_t interval;
    uint32_t due;
  };

  // Pops the next entry or due timer under the lock. Returns false when nothing is ready and
  // fills the time to wait (UINT32_MAX when no timer is pending).
  bool TakeReady(Entry* entry, uint32_t* wait_ms);
  // Whether the stall guard has declared the current run scope stuck (running on_stuck when it
  // does so now). `left_ms` receives the time until it would, for bounding a wait.
  bool Stalled(uint32_t* left_ms = nullptr);

  Clock clock_;
  std::mutex mutex_;  // guards queue_ and timers_
  std::condition_variable ready_;
  std::deque<Entry> queue_;
  std::vector<Timer> timers_;

  // UI thread only.
  int scope_depth_ = 0;
  std::chrono::steady_clock::time_point scope_start_;
  bool stalled_ = false;
  uint32_t stall_limit_ms_ = 0;
  std::function<void()> on_stuck_;
  std::atomic<uint32_t> scope_start_ms_{0};
};

// The process's UI message loop. Created on first use and deliberately never destroyed: the signal
// thread, the display's listeners and workers may still post while static destructors run.
MessageLoop& Loop();

}  // namespace glossa::ui
