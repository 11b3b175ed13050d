// Queue, timers and waiting of the UI thread.
#include "ui/message_loop.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "ui/ui_thread.h"

namespace glossa::ui {

uint32_t MessageLoop::SteadyNow() {
  using namespace std::chrono;
  // Truncating to 32 bits makes the value wrap about every 49.7 days; the loop compares such times
  // only through differences cast to int32_t.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

MessageLoop::MessageLoop() : clock_(&MessageLoop::SteadyNow) {}

MessageLoop& Loop() {
  static MessageLoop* const loop = new MessageLoop;
  return *loop;
}

void MessageLoop::SetClock(Clock clock) {
  AssertUiThread();
  std::lock_guard<std::mutex> lock(mutex_);
  clock_ = std::move(clock);
}

MessageLoop::RunScope::RunScope(MessageLoop& loop) : loop_(loop) {
  AssertUiThread("MessageLoop::RunScope");
  // Only the outermost scope records a start and clears the stall, so nested modal loops share one
  // time budget.
  if (loop_.scope_depth_++ == 0) {
    loop_.scope_start_ = std::chrono::steady_clock::now();
    loop_.stalled_ = false;
    // Kept at least 1 so that 0 can mean "outside every scope" to a watchdog reading
    // RunScopeStart.
    loop_.scope_start_ms_.store(std::max<uint32_t>(1, SteadyNow()));
  }
}

MessageLoop::RunScope::~RunScope() {
  if (--loop_.scope_depth_ == 0) {
    loop_.stalled_ = false;
    loop_.scope_start_ms_.store(0);
  }
}

void MessageLoop::SetStallGuard(uint32_t limit_ms, std::function<void()> on_stuck) {
  AssertUiThread();
  stall_limit_ms_ = limit_ms;
  on_stuck_ = std::move(on_stuck);
}

bool MessageLoop::Stalled(uint32_t* left_ms) {
  if (left_ms != nullptr) *left_ms = UINT32_MAX;
  if (stalled_) return true;
  if (scope_depth_ == 0 || stall_limit_ms_ == 0) return false;
  using namespace std::chrono;
  // Measured on the real steady clock, not clock_, so a test clock that never moves cannot hide a
  // loop that runs forever.
  const auto ran = duration_cast<milliseconds>(steady_clock::now() - scope_start_).count();
  if (ran < stall_limit_ms_) {
    // With a 5000 ms limit and 3200 ms run, 1800 is left.
    if (left_ms != nullptr) *left_ms = static_cast<uint32_t>(stall_limit_ms_ - ran);
    return false;
  }
  // Stays set until the outermost scope ends, so on_stuck_ runs once per scope and later calls
  // return true at once.
  stalled_ = true;
  if (on_stuck_) on_stuck_();
  return true;
}

void MessageLoop::Post(const MSG& msg) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry entry{msg, nullptr};
    // Stamped with clock_ on the posting thread, which is why the clock must be callable from any
    // thread.
    entry.msg.time = clock_();
    queue_.push_back(std::move(entry));
  }
  ready_.notify_one();
}

void MessageLoop::PostTask(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Entry{MSG{}, std::move(task)});
  }
  ready_.notify_one();
}

void MessageLoop::Quit(int exit_code) {
  MSG quit;
  quit.message = WM_QUIT;
  quit.wParam = static_cast<WPARAM>(exit_code);
  Post(quit);
}

void MessageLoop::Wake() { ready_.notify_all(); }

bool MessageLoop::TakeReady(Entry* entry, uint32_t* wait_ms) {
  if (!queue_.empty()) {
    *entry = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }
  const uint32_t now = clock_();
  Timer* soonest = nullptr;
  for (Timer& t : timers_) {
    // The int32_t difference keeps the order right across the wrap: due 10 against a soonest of
    // 4294967290 gives 16, so 4294967290 stays the soonest.
    if (soonest == nullptr || static_cast<int32_t>(t.due - soonest->due) < 0) soonest = &t;
  }
  if (soonest == nullptr) {
    *wait_ms = UINT32_MAX;
    return false;
  }
  const int32_t left = static_cast<int32_t>(soonest->due - now);
  if (left > 0) {
    *wait_ms = static_cast<uint32_t>(left);
    return false;
  }
  // A late timer fires once, then keeps its rhythm from now rather than catching up.
  soonest->due = now + soonest->interval;
  entry->task = nullptr;
  entry->msg = MSG{};
  entry->msg.hwnd = soonest->hwnd;
  entry->msg.message = WM_TIMER;
  entry->msg.wParam = soonest->id;
  entry->msg.time = now;
  return true;
}

bool MessageLoop::PeekMessage(MSG* msg) {
  AssertUiThread();
  msg->payload.reset();  // the previous message is done with: free its payload now, not after a wait
  // Checked before the queue, so once stuck every call yields WM_QUIT whatever is still queued.
  if (Stalled()) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(kStalledExitCode);
    return true;
  }
  for (;;) {
    Entry entry;
    uint32_t wait_ms = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!TakeReady(&entry, &wait_ms)) return false;
    }
    if (entry.task) {
      // Runs outside the lock, so the task may post, set timers or pump without deadlocking on
      // mutex_.
      entry.task();
      // Report the task as an empty message so that a nested loop re-checks its end condition.
      *msg = MSG{};
      return true;
    }
    *msg = std::move(entry.msg);
    return true;
  }
}

bool MessageLoop::GetMessage(MSG* msg) {
  AssertUiThread();
  for (;;) {
    if (PeekMessage(msg)) return msg->message != WM_QUIT;
    if (on_idle) on_idle();
    uint32_t stall_left_ms = UINT32_MAX;
    if (Stalled(&stall_left_ms)) continue;  // the next PeekMessage reports it
    // TakeReady runs again under the lock that the wait releases, so a Post that landed during the
    // idle work is either found here or notifies a wait already begun; no wake-up is lost.
    std::unique_lock<std::mutex> lock(mutex_);
    Entry entry;
    uint32_t wait_ms = 0;
    if (TakeReady(&entry, &wait_ms)) {
      queue_.push_front(std::move(entry));  // arrived while idle work ran; handle it in order
      continue;
    }
    // Bounding the wait by the stall time lets the guard fire even when no message or timer ever
    // arrives.
    wait_ms = std::min(wait_ms, stall_left_ms);
    if (wait_ms == UINT32_MAX) {
      ready_.wait(lock);
    } else {
      ready_.wait_for(lock, std::chrono::milliseconds(wait_ms));
    }
  }
}

void MessageLoop::SetTimer(HWND hwnd, UINT id, uint32_t interval_ms) {
  AssertUiThread();
  std::lock_guard<std::mutex> lock(mutex_);
  // Restarting keeps the entry and recomputes both interval and due from the current clock.
  const uint32_t due = clock_() + interval_ms;
  for (Timer& t : timers_) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = interval_ms;
      t.due = due;
      return;
    }
  }
  timers_.push_back(Timer{hwnd, id, interval_ms, due});
}

void MessageLoop::KillTimer(HWND hwnd, UINT id) {
  AssertUiThread();
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

void MessageLoop::KillTimers(HWND hwnd) {
  AssertUiThread();
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace glossa::ui
