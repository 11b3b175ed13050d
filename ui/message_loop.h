// The UI thread's message queue: posted messages, framework tasks, timers and nested loops.
//
// Threads: Post, PostTask and Quit may be called from any thread. Everything else (GetMessage,
// timers, pumping) belongs to the UI thread, the thread that runs the application's loop.
// Messages and tasks run in the order they were queued. A timer fires as a WM_TIMER message when
// the queue holds nothing earlier.
#pragma once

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

  // Any thread.
  void Post(const MSG& msg);
  void PostTask(Task task);
  void Quit(int exit_code);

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

  uint32_t Now() const { return clock_(); }
  // Tests drive time themselves; the default is the steady clock.
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  static uint32_t SteadyNow();
  // Wakes a waiting GetMessage, e.g. after a test clock moved.
  void Wake();

  // Called on the UI thread each time the queue runs dry, before waiting.
  std::function<void()> on_idle;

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

  Clock clock_;
  std::mutex mutex_;  // guards queue_ and timers_
  std::condition_variable ready_;
  std::deque<Entry> queue_;
  std::vector<Timer> timers_;
};

// The process's UI message loop.
MessageLoop& Loop();

}  // namespace glossa::ui
