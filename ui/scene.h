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

#include <nlohmann/json.hpp>

namespace glossa::ui {

// UI thread only.
nlohmann::json BuildScene();

}  // namespace glossa::ui
