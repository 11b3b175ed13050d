// Window-system calls that any code may make: posting and sending messages, quitting the loop,
// registered messages and finding windows by class name.
#pragma once

#include <string_view>

#include "ui/win_types.h"

namespace glossa::ui {

// Queues a message for `hwnd` (or every top-level window for HWND_BROADCAST). Safe from any thread.
// Returns false when the window does not exist.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Delivers a message at once and returns the window's result. UI thread only; 0 for no window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Ends the innermost running message loop with `exit_code` once the queue reaches the quit message.
void PostQuitMessage(int exit_code);

// Returns the same number (>= kFirstRegisteredMessage) for the same name for the life of the process.
UINT RegisterWindowMessage(std::u16string_view name);

// The first existing top-level window whose class name is `class_name`, or 0.
HWND FindWindow(std::u16string_view class_name);

}  // namespace glossa::ui
