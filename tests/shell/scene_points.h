// Where the shell tests tap: points read from the scene's rectangles, as the display would draw them,
// so that the tests follow the layout instead of copying it.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ui/headless_driver.h"

namespace glossa::testing {

struct ScenePoint {
  int x = -1;
  int y = -1;
};

// The shown control with `id` inside the shown window of class `window_class`, or null json.
inline nlohmann::json ControlInWindow(const nlohmann::json& scene, std::string_view window_class, int id) {
  const nlohmann::json window = ui::FindWindowInScene(scene, window_class);
  if (window.is_null()) return nullptr;
  nlohmann::json found;
  std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& w) {
    for (const auto& c : w["controls"]) {
      if (found.is_null() && c["id"] == id) found = c;
    }
    for (const auto& child : w["children"]) visit(child);
  };
  visit(window);
  return found;
}

// The middle of that control; (-1, -1) with a test failure when it is not shown.
inline ScenePoint CentreOf(const nlohmann::json& scene, std::string_view window_class, int id) {
  const nlohmann::json c = ControlInWindow(scene, window_class, id);
  if (c.is_null()) {
    ADD_FAILURE() << "no control " << id << " shown in " << window_class;
    return {};
  }
  const auto& r = c["rect"];
  return {r[0].get<int>() + r[2].get<int>() / 2, r[1].get<int>() + r[3].get<int>() / 2};
}

// The middle of the shown control with this key.
inline ScenePoint CentreOfKey(const nlohmann::json& scene, uint32_t key) {
  const nlohmann::json c = ui::FindControl(scene, [key](const nlohmann::json& c) { return c["key"] == key; });
  if (c.is_null()) {
    ADD_FAILURE() << "control " << key << " is not shown";
    return {};
  }
  const auto& r = c["rect"];
  return {r[0].get<int>() + r[2].get<int>() / 2, r[1].get<int>() + r[3].get<int>() / 2};
}

// The middle of row `row` of the shown list `id`, which must be in view.
inline ScenePoint RowCentre(const nlohmann::json& scene, std::string_view window_class, int id, int row) {
  const nlohmann::json list = ControlInWindow(scene, window_class, id);
  if (list.is_null()) {
    ADD_FAILURE() << "no list " << id << " shown in " << window_class;
    return {};
  }
  const int index = row - list["first"].get<int>();
  if (index < 0 || index >= static_cast<int>(list["rows"].size())) {
    ADD_FAILURE() << "row " << row << " of list " << id << " is not in view";
    return {};
  }
  const auto& r = list["rect"];
  const auto& shown = list["rows"][static_cast<size_t>(index)];
  return {r[0].get<int>() + r[2].get<int>() / 2,
          r[1].get<int>() + shown["y"].get<int>() - list["top"].get<int>() + shown["h"].get<int>() / 2};
}

inline void Tap(ui::HeadlessDriver& driver, ScenePoint p) { driver.Tap(p.x, p.y); }

}  // namespace glossa::testing
