// Builds the JSON scene from the live windows and controls.
#include "ui/scene.h"

#include "platform/text.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

using nlohmann::json;

// Converts corner form to [x, y, width, height].
json Rect(const RECT& r) { return json::array({r.left, r.top, r.Width(), r.Height()}); }

// Control rects are window-relative; shifting them by the window's screen origin puts them in the
// same work-area coordinates as the window's own rect.
json DescribeControl(const UiWin& c, const RECT& window) {
  RECT r = c.GetRect();
  r.left += window.left;
  r.right += window.left;
  r.top += window.top;
  r.bottom += window.top;
  json out = {{"key", c.key()},
              {"kind", c.Kind()},
              {"id", c.GetID()},
              {"rect", Rect(r)},
              {"text", Utf16ToUtf8(c.GetText())},
              {"enabled", c.IsEnable()},
              {"pressed", c.IsPressed()}};
  // The kind adds its own fields after the common ones.
  c.Describe(&out);
  return out;
}

json DescribeWindow(const CMzWnd& w) {
  const RECT screen = w.GetScreenRect();
  json controls = json::array();
  // Controls keep their stored order; a hidden child window drops its whole subtree.
  for (const UiWin* c : w.Controls()) {
    if (c->IsVisible()) controls.push_back(DescribeControl(*c, screen));
  }
  json children = json::array();
  for (const CMzWnd* child : w.Children()) {
    if (child->IsVisible()) children.push_back(DescribeWindow(*child));
  }
  return {{"handle", w.m_hWnd},
          {"class", Utf16ToUtf8(w.GetMzClassName())},
          {"role", w.Role()},
          {"title", Utf16ToUtf8(w.GetWindowText())},
          {"rect", Rect(screen)},
          {"modal", w.IsModal()},
          {"controls", std::move(controls)},
          {"children", std::move(children)}};
}

// Compact output (indent -1), with invalid UTF-8 replaced instead of throwing, so one bad title
// cannot abort a scene.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Flattens recursively into the shared maps: each control under its key, each descendant window
// under its handle, while the piece keeps the other fields and lists keys and handles instead; a
// missing key or handle reads as 0, and a repeated one overwrites the earlier piece.
void SplitWindow(const json& window, ScenePieces* out) {
  json piece = json::object();
  json keys = json::array();
  json handles = json::array();
  for (const auto& [name, value] : window.items()) {
    if (name == "controls") {
      for (const json& control : value) {
        const uint64_t key = control.value("key", uint64_t{0});
        keys.push_back(key);
        out->controls[key] = Dump(control);
      }
    } else if (name == "children") {
      for (const json& child : value) {
        handles.push_back(child.value("handle", uint64_t{0}));
        SplitWindow(child, out);
      }
    } else {
      piece[name] = value;
    }
  }
  piece["controls"] = std::move(keys);
  piece["children"] = std::move(handles);
  out->windows[window.value("handle", uint64_t{0})] = Dump(piece);
}

// Appends {"K":piece,...} for the entries of `pieces` that `keep` admits.
template <typename Keep>
void AppendPieces(const std::map<uint64_t, std::string>& pieces, Keep keep, std::string* out) {
  *out += '{';
  bool first = true;
  // The map yields ascending keys, so equal pieces always serialise to equal strings; keys are
  // written as decimal strings because JSON object keys must be strings.
  for (const auto& [key, piece] : pieces) {
    if (!keep(key, piece)) continue;
    if (!first) *out += ',';
    first = false;
    *out += '"' + std::to_string(key) + "\":" + piece;
  }
  *out += '}';
}

// Appends [K,...] for the keys of `before` that `after` lacks; returns whether there was any.
bool AppendRemoved(const std::map<uint64_t, std::string>& before, const std::map<uint64_t, std::string>& after,
                   std::string* out) {
  std::string list;
  for (const auto& entry : before) {
    if (after.count(entry.first)) continue;
    if (!list.empty()) list += ',';
    list += std::to_string(entry.first);
  }
  if (list.empty()) return false;
  *out += '[' + list + ']';
  return true;
}

}  // namespace

ScenePieces SplitScene(const json& scene) {
  ScenePieces out;
  out.version = scene.value("version", uint64_t{0});
  out.work_area = Dump(scene.value("work_area", json::object()));
  // A scene without a "windows" array yields "[]" for tops and no pieces.
  json tops = json::array();
  if (const auto it = scene.find("windows"); it != scene.end() && it->is_array()) {
    for (const json& window : *it) {
      tops.push_back(window.value("handle", uint64_t{0}));
      SplitWindow(window, &out);
    }
  }
  out.tops = Dump(tops);
  return out;
}

std::string FullSceneMessage(const ScenePieces& scene) {
  // Built by concatenating already serialised pieces, so nothing is parsed or dumped again.
  std::string out = R"({"type":"scene","version":)" + std::to_string(scene.version) + R"(,"work_area":)" +
                    scene.work_area + R"(,"tops":)" + scene.tops + R"(,"windows":)";
  auto all = [](uint64_t, const std::string&) { return true; };
  AppendPieces(scene.windows, all, &out);
  out += R"(,"controls":)";
  AppendPieces(scene.controls, all, &out);
  out += '}';
  return out;
}

std::optional<std::string> ScenePatch(const ScenePieces& before, const ScenePieces& after) {
  std::string out = R"({"type":"patch","version":)" + std::to_string(after.version);
  // Length of the header alone: if nothing is appended after it, the result is nullopt even when
  // only the version changed.
  const size_t bare = out.size();
  if (after.work_area != before.work_area) out += R"(,"work_area":)" + after.work_area;
  if (after.tops != before.tops) out += R"(,"tops":)" + after.tops;
  // A piece is sent when its key is new or its string differs: before {5: A} and after {5: A, 7:
  // B} give "windows":{"7":B}.
  auto differs = [](const std::map<uint64_t, std::string>& old) {
    return [&old](uint64_t key, const std::string& piece) {
      const auto it = old.find(key);
      return it == old.end() || it->second != piece;
    };
  };
  std::string part;
  AppendPieces(after.windows, differs(before.windows), &part);
  if (part != "{}") out += R"(,"windows":)" + part;
  part.clear();
  AppendPieces(after.controls, differs(before.controls), &part);
  if (part != "{}") out += R"(,"controls":)" + part;
  part.clear();
  // Keys present before but absent after are listed so the page can drop them; an empty list is
  // left out.
  if (AppendRemoved(before.windows, after.windows, &part)) out += R"(,"removed_windows":)" + part;
  part.clear();
  if (AppendRemoved(before.controls, after.controls, &part)) out += R"(,"removed_controls":)" + part;
  if (out.size() == bare) return std::nullopt;
  return out + '}';
}

json BuildScene() {
  RECT area;
  MzGetWorkArea(&area);
  json windows = json::array();
  for (const CMzWnd* w : TopLevelWindows()) {
    if (w->IsVisible()) windows.push_back(DescribeWindow(*w));
  }
  // The version comes from SceneVersion, not from any comparison of content.
  return {{"version", SceneVersion()},
          {"work_area", {{"width", area.Width()}, {"height", area.Height()}}},
          {"windows", std::move(windows)}};
}

}  // namespace glossa::ui
