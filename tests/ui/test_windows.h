// Windows shared by the UI framework's tests: one that records what reaches it, one with a button.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "ui/controls.h"
#include "ui/window.h"

namespace glossa::ui::testing {

inline constexpr UINT WM_TEST = WM_USER + 1;

// Records the messages that reach it, and the thread each ran on.
class Recorder : public CMzWndEx {
 public:
  std::vector<std::string> log;
  std::vector<std::thread::id> threads;
  std::u16string_view GetMzClassName() const override { return u"Recorder"; }
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    threads.push_back(std::this_thread::get_id());
    if (message == WM_TEST) log.push_back("test " + std::to_string(wParam));
    return CMzWndEx::MzDefWndProc(message, wParam, lParam);
  }
  void OnMzCommand(WPARAM wParam, LPARAM) override { log.push_back("command " + std::to_string(wParam)); }
  void OnTimer(UINT id) override { log.push_back("timer " + std::to_string(id)); }
  void OnShellHomeKey(UINT, WPARAM, LPARAM) override { log.push_back("home"); }
};

// A window with a button (id 7) at (10, 10, 100 x 50).
class Panel : public CMzWndEx {
 public:
  UiButton button;
  std::vector<int> commands;
  BOOL OnInitDialog() override {
    button.SetID(7);
    button.SetPos(10, 10, 100, 50);
    AddUiWin(&button);
    return 1;
  }
  void OnMzCommand(WPARAM wParam, LPARAM) override { commands.push_back(static_cast<int>(wParam)); }
};

}  // namespace glossa::ui::testing
