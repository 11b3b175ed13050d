// The retained scene as JSON: what the display draws, and what tests read.
//
// {"version": N, "work_area": {"width", "height"}, "windows": [window...]} lists the top-level
// windows that are shown, bottom first. A window is {"handle", "class", "title", "rect": [x, y, w, h]
// in work-area coordinates, "modal", "controls": [control...], "children": [window...]}; only shown
// children and visible controls appear. A control has "key", "kind", "id", "rect", "text",
// "enabled", "pressed", and per kind: "image"/"pressed_image", "items"/"selected"/"top"/
// "item_height", "tip"/"focus", and for "browser" "doc": {"version", "source": "none"|"html"|"file"|
// "url", "address"} with "scroll" (the sum of its scrolls since that version).
#pragma once

#include <nlohmann/json.hpp>

namespace glossa::ui {

// UI thread only.
nlohmann::json BuildScene();

}  // namespace glossa::ui
