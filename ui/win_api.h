// Window-system calls that any code may make: posting and sending messages, quitting the loop,
// registered messages and finding windows by class name. Calls not marked "any thread" belong to
// the UI thread (ui/ui_thread.h) and check so in debug builds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/win_types.h"

namespace glossa::ui {

// Queues a message for `hwnd`. Any thread. Returns false when the window does not exist. For
// HWND_BROADCAST one copy is queued for each top-level window that exists at the call (only handles
// are read, under the registry's lock); every copy is delivered on the UI thread, and a copy whose
// window is gone by then is dropped.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The same for a message whose wParam or lParam points into `payload`: the message takes it over
// (MSG::payload), and it is freed once the message was handled or dropped, or at once when the
// post is refused. Messages of the application encode and decode theirs in app/messages.h.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> payload);

// Delivers a message at once and returns the window's result. UI thread only; 0 for no window.
// What wParam and lParam point at is borrowed from the sender for the call.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Ends the innermost running message loop with `exit_code` once the queue reaches the quit message.
// Any thread.
void PostQuitMessage(int exit_code);

// Returns the same number (>= kFirstRegisteredMessage) for the same name for the life of the process.
// Any thread.
UINT RegisterWindowMessage(std::u16string_view name);

// The first existing top-level window whose class name is `class_name`; failing that, the main
// window of another running process of this program that has that class (a remote handle, see
// ui/remote_window.h); else 0.
HWND FindWindow(std::u16string_view class_name);

// Show or hide (SW_SHOW / SW_HIDE). For a remote handle, SW_SHOW asks that process to show its window.
bool ShowWindow(HWND hwnd, int command);
// False for a remote handle: its state is not known here.
bool IsWindowVisible(HWND hwnd);
// Raises the window and brings the display to the front.
bool SetForegroundWindow(HWND hwnd);

// What bringing the display to the front means (the display installs it; nothing by default).
void SetDisplayRaiser(std::function<void()> raise);

// Opens `url` outside the program (the display opens a new browser tab). Without an opener installed
// the request is written to the debug output.
void OpenExternalUrl(const std::string& url);
void SetExternalUrlOpener(std::function<void(const std::string&)> opener);

}  // namespace glossa::ui
