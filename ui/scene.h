// The retained scene as JSON: what the display draws, and what tests read.
//
// {"version": N, "work_area": {"width", "height"}, "windows": [window...]} lists the top-level
// windows that are shown, bottom first. A window is {"handle", "class", "role" (what the display draws
// it as: "window", "dialog", "menu", "busy"), "title", "rect": [x, y, w, h] in work-area
// coordinates, "modal", "controls": [control...], "children": [window...]}; only shown children and
// visible controls appear. A control has "key", "kind" (the role the display draws it by), "id",
// "rect", "text", "enabled", "pressed", and what its kind adds (UiWin::Describe in ui/controls.h):
// a list, for one, carries only the rows in view.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace glossa::ui {

// UI thread only.
nlohmann::json BuildScene();

// A scene cut into the pieces the display sends one at a time, each serialised once: windows by
// handle and controls by key. A window piece is the window without its nested parts, which it
// names instead: {"handle", "class", "title", "rect", "modal", "controls": [key...], "children":
// [handle...]}. Safe to share between threads once built.
struct ScenePieces {
  uint64_t version = 0;
  std::string work_area;                     // {"width", "height"}
  std::string tops;                          // [handle...], bottom first
  std::map<uint64_t, std::string> windows;   // handle -> window piece
  std::map<uint64_t, std::string> controls;  // key -> control
};
ScenePieces SplitScene(const nlohmann::json& scene);

// {"type": "scene", "version", "work_area", "tops", "windows": {HANDLE: piece}, "controls": {KEY:
// control}}: everything a page needs to draw the scene.
std::string FullSceneMessage(const ScenePieces& scene);

// {"type": "patch", "version", and only what differs from `before`: "work_area", "tops",
// "windows"/"controls" (added or changed pieces, whole), "removed_windows"/"removed_controls"
// (handles and keys)}. Applied to a page that holds `before`, it yields `after`. nullopt when the
// two draw the same.
std::optional<std::string> ScenePatch(const ScenePieces& before, const ScenePieces& after);

}  // namespace glossa::ui
