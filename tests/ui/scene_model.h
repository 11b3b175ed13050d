// What a page keeps of the display's scene messages, for tests: the model that "scene" and "patch"
// messages build, turned back into the nested shape BuildScene gives.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace glossa::ui::testing {

class SceneModel {
 public:
  // Takes one message; false for one that is not a scene message, or a patch before any scene.
  bool Apply(const nlohmann::json& message) {
    const std::string type = message.value("type", "");
    if (type == "scene") {
      windows_.clear();
      controls_.clear();
      have_ = true;
    } else if (type != "patch" || !have_) {
      return false;
    }
    version_ = message.value("version", uint64_t{0});
    if (message.contains("work_area")) work_area_ = message["work_area"];
    if (message.contains("tops")) tops_ = message["tops"];
    // (value() gives a temporary, which a range-for over its items() would not keep alive.)
    const nlohmann::json windows = message.value("windows", nlohmann::json::object());
    for (const auto& [handle, window] : windows.items()) windows_[handle] = window;
    const nlohmann::json controls = message.value("controls", nlohmann::json::object());
    for (const auto& [key, control] : controls.items()) controls_[key] = control;
    for (const auto& handle : message.value("removed_windows", nlohmann::json::array())) {
      windows_.erase(std::to_string(handle.get<uint64_t>()));
    }
    for (const auto& key : message.value("removed_controls", nlohmann::json::array())) {
      controls_.erase(std::to_string(key.get<uint64_t>()));
    }
    return true;
  }

  bool empty() const { return !have_; }
  size_t control_count() const { return controls_.size(); }

  // {"version", "work_area", "windows": [...]} as BuildScene has it; a piece that names something
  // the model lacks gets null in its place, so a faulty patch shows.
  nlohmann::json Nested() const {
    nlohmann::json windows = nlohmann::json::array();
    for (const auto& handle : tops_) windows.push_back(Window(handle.get<uint64_t>()));
    return {{"version", version_}, {"work_area", work_area_}, {"windows", windows}};
  }

 private:
  nlohmann::json Window(uint64_t handle) const {
    const auto it = windows_.find(std::to_string(handle));
    if (it == windows_.end()) return nullptr;
    nlohmann::json window = it->second;
    nlohmann::json controls = nlohmann::json::array();
    for (const auto& key : window["controls"]) {
      const auto control = controls_.find(std::to_string(key.get<uint64_t>()));
      controls.push_back(control == controls_.end() ? nlohmann::json() : control->second);
    }
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : window["children"]) children.push_back(Window(child.get<uint64_t>()));
    window["controls"] = std::move(controls);
    window["children"] = std::move(children);
    return window;
  }

  bool have_ = false;
  uint64_t version_ = 0;
  nlohmann::json work_area_ = nlohmann::json::object();
  nlohmann::json tops_ = nlohmann::json::array();
  std::map<std::string, nlohmann::json> windows_;
  std::map<std::string, nlohmann::json> controls_;
};

}  // namespace glossa::ui::testing
