// A display stand-in for tests.
#include "ui/headless_driver.h"

#include "ui/app.h"
#include "ui/input.h"
#include "ui/message_loop.h"
#include "ui/scene.h"
#include "ui/window.h"

namespace glossa::ui {

HeadlessDriver::HeadlessDriver() {
  Loop().SetClock([this] { return now_; });
}

HeadlessDriver::~HeadlessDriver() {
  PumpUntilIdle();
  Loop().SetClock(&MessageLoop::SteadyNow);
}

void HeadlessDriver::Pointer(TouchPhase phase, int x, int y) {
  DeliverPointer(phase, x, y);
  PumpUntilIdle();
}

void HeadlessDriver::Tap(int x, int y) {
  Press(x, y);
  Release(x, y);
}

void HeadlessDriver::Type(const UiWin& edit, std::u16string_view text) {
  DeliverText(edit.key(), text);
  PumpUntilIdle();
}

void HeadlessDriver::Home() {
  DeliverHomeKey();
  PumpUntilIdle();
}

void HeadlessDriver::Close() {
  DeliverClose();
  PumpUntilIdle();
}

size_t HeadlessDriver::PumpUntilIdle() {
  size_t dispatched = 0;
  MSG msg;
  while (Loop().PeekMessage(&msg)) {
    if (msg.message == WM_QUIT) {
      quit_code_ = static_cast<int>(msg.wParam);
      break;
    }
    if (!PreTranslateAppMessage(&msg)) DispatchMessage(msg);
    ++dispatched;
  }
  return dispatched;
}

void HeadlessDriver::Advance(uint32_t ms) {
  // Step through time so that repeating timers fire once per interval passed.
  const uint32_t end = now_ + ms;
  while (now_ < end) {
    now_ += std::min<uint32_t>(10, end - now_);
    PumpUntilIdle();
  }
}

nlohmann::json HeadlessDriver::Scene() const { return BuildScene(); }

namespace {

nlohmann::json FindIn(const nlohmann::json& window, const std::function<bool(const nlohmann::json&)>& match) {
  for (const auto& c : window["controls"]) {
    if (match(c)) return c;
  }
  for (const auto& child : window["children"]) {
    auto found = FindIn(child, match);
    if (!found.is_null()) return found;
  }
  return nullptr;
}

nlohmann::json FindWindowIn(const nlohmann::json& window, std::string_view class_name) {
  if (window["class"] == class_name) return window;
  for (const auto& child : window["children"]) {
    auto found = FindWindowIn(child, class_name);
    if (!found.is_null()) return found;
  }
  return nullptr;
}

}  // namespace

nlohmann::json FindControl(const nlohmann::json& scene, const std::function<bool(const nlohmann::json&)>& match) {
  for (const auto& w : scene["windows"]) {
    auto found = FindIn(w, match);
    if (!found.is_null()) return found;
  }
  return nullptr;
}

nlohmann::json FindWindowInScene(const nlohmann::json& scene, std::string_view class_name) {
  for (const auto& w : scene["windows"]) {
    auto found = FindWindowIn(w, class_name);
    if (!found.is_null()) return found;
  }
  return nullptr;
}

}  // namespace glossa::ui
