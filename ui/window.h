// Windows of the UI framework: retained state (rectangle, visibility, text, controls), message
// dispatch, timers and modal loops. All members are for the UI thread only (ui/ui_thread.h), and
// check so in debug builds; only IsWindow may be called from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/win_types.h"

namespace glossa::ui {

class UiWin;

// Extra framework messages (the framework owns 0xFFF10000 and up).
inline constexpr UINT WM_MZ_SHELL_HOMEKEY = 0xFFF10010u;

inline constexpr uint32_t WS_POPUP = 0x80000000u;

// A window. Created with Create, destroyed by DestroyWindow or the destructor. Coordinates passed
// to Create and kept in the rectangle are relative to the parent's top-left (the work area for a
// top-level window).
class CMzWnd {
 public:
  CMzWnd();
  virtual ~CMzWnd();
  CMzWnd(const CMzWnd&) = delete;
  CMzWnd& operator=(const CMzWnd&) = delete;

  // Registers the window, then runs OnInitDialog; a window whose OnInitDialog returns 0 is
  // destroyed again and Create returns 0. New windows start hidden.
  virtual BOOL Create(int x, int y, int width, int height, HWND parent = 0, int id = 0, uint32_t style = 0,
                      uint32_t ex_style = 0);
  void DestroyWindow();

  virtual BOOL OnInitDialog() { return 1; }
  virtual std::u16string_view GetMzClassName() const { return u"CMzWnd"; }
  // What the display draws the window as: "window", or a framework role such as "dialog" (a card
  // over a dimmed screen), "menu" or "busy".
  virtual const char* Role() const { return "window"; }
  // A shown window that swallows every touch on the screen (the busy indicator).
  virtual bool TakesAllInput() const { return false; }

  // Every message of the window goes through here. The base turns the framework's messages into
  // the On* calls below and returns 0.
  virtual LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void OnMzCommand(WPARAM wParam, LPARAM lParam) {}
  virtual void OnTimer(UINT id) {}
  virtual void OnLButtonDown(int x, int y) {}
  virtual void OnLButtonUp(int x, int y) {}
  virtual void OnMouseMove(int x, int y) {}

  HWND m_hWnd = 0;
  HWND GetParent() const { return parent_; }
  int GetID() const { return id_; }
  uint32_t GetStyle() const { return style_; }

  const RECT& GetRect() const { return rect_; }
  RECT GetScreenRect() const;  // in work-area coordinates
  int GetWidth() const { return rect_.Width(); }
  int GetHeight() const { return rect_.Height(); }
  void MoveWindow(int x, int y, int width, int height);

  // Hiding a window drops what its controls (and its children's) hold only while shown, such as the
  // keyboard focus.
  void Show(bool show, bool update = true);
  bool IsVisible() const { return visible_; }
  // Visible and every parent visible.
  bool IsShownOnScreen() const;

  void SetWindowText(std::u16string_view text);
  const std::u16string& GetWindowText() const { return title_; }

  // Controls are members of their window; the window draws them and routes their input.
  void AddUiWin(UiWin* control);
  void RemoveUiWin(UiWin* control);
  const std::vector<UiWin*>& Controls() const { return controls_; }
  std::vector<CMzWnd*> Children() const;

  void Invalidate();
  void UpdateWindow() { Invalidate(); }

  void SetTimer(UINT id, uint32_t interval_ms);
  void KillTimer(UINT id);

  // Shows the window and runs a nested loop until EndModal; returns EndModal's value. A quit
  // message ends the loop too (with 0) and is passed on to the outer loop.
  int DoModal();
  void EndModal(int result);
  bool IsModal() const { return modal_depth_ > 0; }

  bool SetForegroundWindow();

 private:
  friend class WindowRegistry;
  HWND parent_ = 0;
  int id_ = 0;
  uint32_t style_ = 0;
  RECT rect_;
  bool visible_ = false;
  std::u16string title_;
  std::vector<UiWin*> controls_;
  int modal_depth_ = 0;
  bool modal_ended_ = false;
  int modal_result_ = 0;
};

// Adds the handset shell's extras: the Home key and show/hide animations.
class CMzWndEx : public CMzWnd {
 public:
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnShellHomeKey(UINT message, WPARAM wParam, LPARAM lParam) {}
  // The display shows and hides windows at once: the animation types are accepted and unused.
  void SetAnimateType_Show(int) {}
  void SetAnimateType_Hide(int) {}
  // Shows or hides the window (without an animation, as above).
  void AnimateWindow(int type, bool show);
};

// Looks up a live window; nullptr for 0 or a destroyed window. UI thread only.
CMzWnd* FromHandle(HWND hwnd);
// Whether a window exists; any thread.
bool IsWindow(HWND hwnd);
// Top-level windows in creation order (later ones on top).
std::vector<CMzWnd*> TopLevelWindows();
// Windows currently running DoModal, innermost last.
std::vector<CMzWnd*> ModalWindows();

// Main windows (top-level, not popups) created after this are findable by class name from other
// processes that use the same scope (the program folder). Empty (the default) publishes nothing.
void SetWindowClassScope(const std::string& scope);

// Called once, when the first window is created: the moment the program needs its screen.
void SetScreenNeeded(std::function<void()> callback);

// Delivers one message to its window (dropping it when the window is gone).
void DispatchMessage(const MSG& msg);

// A counter bumped by every change that the display should redraw; the display compares it.
// SceneVersion: any thread. MarkSceneChanged: UI thread, like the changes it marks.
uint64_t SceneVersion();
void MarkSceneChanged();

}  // namespace glossa::ui
