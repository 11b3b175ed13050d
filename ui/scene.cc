// Builds the JSON scene from the live windows and controls.
#include "ui/scene.h"

#include "platform/text.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

using nlohmann::json;

json Rect(const RECT& r) { return json::array({r.left, r.top, r.Width(), r.Height()}); }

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
  c.Describe(&out);
  return out;
}

json DescribeWindow(const CMzWnd& w) {
  const RECT screen = w.GetScreenRect();
  json controls = json::array();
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

}  // namespace

json BuildScene() {
  RECT area;
  MzGetWorkArea(&area);
  json windows = json::array();
  for (const CMzWnd* w : TopLevelWindows()) {
    if (w->IsVisible()) windows.push_back(DescribeWindow(*w));
  }
  return {{"version", SceneVersion()},
          {"work_area", {{"width", area.Width()}, {"height", area.Height()}}},
          {"windows", std::move(windows)}};
}

}  // namespace glossa::ui
