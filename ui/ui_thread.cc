// The UI thread's identity, bound once for the process.
#include "ui/ui_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace glossa::ui {
namespace {
// A default-constructed id names no thread: nothing bound yet.
std::atomic<std::thread::id> g_ui_thread{};
}  // namespace

bool IsUiThread() {
  const std::thread::id self = std::this_thread::get_id();
  std::thread::id bound{};
  if (g_ui_thread.compare_exchange_strong(bound, self)) return true;
  return bound == self;
}

void FailNotUiThread(const char* call) {
  std::fprintf(stderr, "glossa: %s called off the UI thread (thread %zu; the UI thread is %zu)\n",
               call == nullptr ? "a UI-thread call" : call, std::hash<std::thread::id>{}(std::this_thread::get_id()),
               std::hash<std::thread::id>{}(g_ui_thread.load()));
  std::abort();
}

}  // namespace glossa::ui
