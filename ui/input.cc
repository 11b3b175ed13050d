// Hit testing and routing of display input.
#include "ui/input.h"

#include "ui/dialogs.h"
#include "ui/message_loop.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

// The gesture's target is held as a window handle and a control key rather than pointers, so each
// later phase looks both up again, and a target destroyed mid-gesture just stops receiving.
struct Capture {
  HWND window = 0;
  uint32_t control = 0;
};
Capture g_capture;

// Children are walked last to first, so the topmost visible child containing the point wins; the
// search recurses into it and ends at a window with no such child.
CMzWnd* DeepestAt(CMzWnd* window, int x, int y) {
  const auto children = window->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if ((*it)->IsVisible() && (*it)->GetScreenRect().Contains(x, y)) return DeepestAt(*it, x, y);
  }
  return window;
}

CMzWnd* WindowAt(int x, int y) {
  const auto modal = ModalWindows();
  if (!modal.empty()) {
    CMzWnd* top = modal.back();
    // A running modal window takes every press, and a press outside it goes nowhere rather than to
    // a window beneath it.
    return top->GetScreenRect().Contains(x, y) ? DeepestAt(top, x, y) : nullptr;
  }
  const auto windows = TopLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    CMzWnd* w = *it;
    if (!w->IsVisible() || !w->GetScreenRect().Contains(x, y)) continue;
    // Only the topmost visible window under the point decides; if it takes all input, the press is
    // swallowed instead of falling through to windows below.
    if (w->TakesAllInput()) return nullptr;
    return DeepestAt(w, x, y);
  }
  return nullptr;
}

// Hit-tests in window coordinates, topmost first; hidden or disabled controls are passed over, so
// a control beneath a disabled one can take the press.
UiWin* ControlAt(CMzWnd* window, int wx, int wy) {
  const auto& controls = window->Controls();
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    if ((*it)->IsVisible() && (*it)->IsEnable() && (*it)->GetRect().Contains(wx, wy)) return *it;
  }
  return nullptr;
}

}  // namespace

void DeliverPointer(TouchPhase phase, int x, int y) {
  if (phase == TouchPhase::kDown) {
    // Cleared first, so a press that hits no window leaves no capture and the later phases of that
    // gesture find no window and are dropped.
    g_capture = Capture{};
    CMzWnd* window = WindowAt(x, y);
    if (window == nullptr) return;
    const RECT origin = window->GetScreenRect();
    UiWin* control = ControlAt(window, x - origin.left, y - origin.top);
    // Key 0 is stored when no control lies under the pointer.
    g_capture = Capture{window->m_hWnd, control == nullptr ? 0u : control->key()};
  }
  CMzWnd* window = FromHandle(g_capture.window);
  if (window == nullptr) return;
  const RECT origin = window->GetScreenRect();
  // Coordinates relative to the captured window: a window at (0, 40) and a pointer at (10, 60)
  // give (10, 20).
  const int wx = x - origin.left;
  const int wy = y - origin.top;
  const UINT message = phase == TouchPhase::kDown   ? WM_LBUTTONDOWN
                       : phase == TouchPhase::kMove ? WM_MOUSEMOVE
                                                    : WM_LBUTTONUP;
  MSG msg;
  msg.hwnd = window->m_hWnd;
  msg.message = message;
  msg.lParam = PackPoint(wx, wy);
  msg.x = x;
  msg.y = y;
  Loop().Post(msg);
  if (UiWin* control = ControlFromKey(g_capture.control)) control->Touch(phase, wx, wy);
  if (phase == TouchPhase::kUp) g_capture = Capture{};
}

void DeliverText(uint32_t control_key, std::u16string_view text) {
  if (UiWin* control = ControlFromKey(control_key)) control->OnUserText(text);
}

void DeliverFocus(uint32_t control_key, bool focused) {
  if (UiWin* control = ControlFromKey(control_key)) control->OnUserFocus(focused);
}

void DeliverLink(uint32_t control_key, std::u16string_view href) {
  UiWin* control = ControlFromKey(control_key);
  // A frame behind a message box or a hidden one cannot have been clicked by the user.
  if (control == nullptr || !control->IsVisible()) return;
  CMzWnd* window = control->GetParentWindow();
  if (window == nullptr || !window->IsShownOnScreen()) return;
  // While a modal window runs, only a frame inside it is reachable.
  const auto modal = ModalWindows();
  if (!modal.empty()) {
    CMzWnd* w = window;
    while (w != nullptr && w != modal.back()) w = FromHandle(w->GetParent());
    if (w == nullptr) return;
  }
  control->OnUserLink(href);
}

HWND MainWindowHandle() {
  for (CMzWnd* w : TopLevelWindows()) {
    if ((w->GetStyle() & WS_POPUP) == 0) return w->m_hWnd;
  }
  return 0;
}

void DeliverHomeKey() { PostMessage(MainWindowHandle(), WM_MZ_SHELL_HOMEKEY); }

void DeliverClose() { PostMessage(MainWindowHandle(), WM_CLOSE); }

}  // namespace glossa::ui
