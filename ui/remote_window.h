// Top-level windows of another process of the same program, found by class name: the stand-in for
// looking up a window system-wide. A process publishes its main window's class; another process
// of the same program folder can then ask it to show itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/win_types.h"

namespace glossa::ui {

// Handles at and above this value stand for windows of another process.
inline constexpr HWND kFirstRemoteHandle = 0xFFFF0000u;

// Starts answering look-ups of `class_name` from other processes whose scope (the program folder)
// is `scope`; a "show" request runs `on_show` on the UI thread. No file is created (the listening
// socket lives in the abstract namespace). Returns false when another process already publishes
// the name, or the socket cannot be made.
bool PublishWindowClass(const std::string& scope, std::u16string_view class_name, std::function<void()> on_show);
void StopPublishing();

// The scope that FindWindow uses for remote look-ups; set once at start-up.
void SetRemoteWindowScope(const std::string& scope);

// A remote handle when another process publishes `class_name` in the current scope, else 0.
HWND FindRemoteWindow(std::u16string_view class_name);
// Asks the process behind a remote handle to show and raise its window. False if it is gone.
bool ShowRemoteWindow(HWND remote);

}  // namespace glossa::ui
