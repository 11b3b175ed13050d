// Which thread is the UI thread, and the debug check that UI-only framework calls run on it.
//
// The UI thread is the thread that makes the process's first UI-thread call: creating a window,
// pumping or running a loop, setting a timer, looking up a window object. In the program that is
// main's thread, which goes on to run the application's loop; in a test binary it is the thread
// that runs the tests. It stays the UI thread for the life of the process. Other threads reach the
// UI only through PostMessage, PostQuitMessage, IsWindow and MessageLoop::Post/PostTask/Quit/Wake.
#pragma once

namespace glossa::ui {

// True on the UI thread (binding the calling thread as the UI thread when none is bound yet).
bool IsUiThread();

// Writes which call ran on which thread, then aborts.
[[noreturn]] void FailNotUiThread(const char* call);

// Debug builds (NDEBUG undefined, as in the sanitizer builds): aborts when called off the UI thread.
// Release builds: nothing.
inline void AssertUiThread(const char* call = __builtin_FUNCTION()) {
#ifndef NDEBUG
  if (!IsUiThread()) FailNotUiThread(call);
#else
  (void)call;
#endif
}

}  // namespace glossa::ui
