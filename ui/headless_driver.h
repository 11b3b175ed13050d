// Drives the UI framework without a display, for tests: inject input, pump the loop, read the scene.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "ui/controls.h"

namespace glossa::ui {

// Owns a test clock for the UI loop (starting at 1,000 ms) while it lives. UI-thread (test thread) only.
class HeadlessDriver {
 public:
  HeadlessDriver();
  ~HeadlessDriver();

  void Tap(int x, int y);
  void Press(int x, int y) { Pointer(TouchPhase::kDown, x, y); }
  void Move(int x, int y) { Pointer(TouchPhase::kMove, x, y); }
  void Release(int x, int y) { Pointer(TouchPhase::kUp, x, y); }
  void Type(const UiWin& edit, std::u16string_view text);
  void Home();
  void Close();

  // Runs every message and task that is ready, then returns how many messages were dispatched.
  // A quit message stops the pumping and is remembered.
  size_t PumpUntilIdle();
  // Moves the test clock forward and pumps, so timers that came due fire.
  void Advance(uint32_t ms);
  uint32_t now() const { return now_; }

  std::optional<int> quit_code() const { return quit_code_; }
  nlohmann::json Scene() const;

 private:
  void Pointer(TouchPhase phase, int x, int y);
  uint32_t now_ = 1000;
  std::optional<int> quit_code_;
};

// Helpers for reading a scene in tests: the first control (depth-first, any shown window) for
// which `match` returns true, or null json.
nlohmann::json FindControl(const nlohmann::json& scene, const std::function<bool(const nlohmann::json&)>& match);
// The first shown window with this class name, or null json.
nlohmann::json FindWindowInScene(const nlohmann::json& scene, std::string_view class_name);

}  // namespace glossa::ui
