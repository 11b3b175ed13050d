// Message boxes and the wait dialog of the UI framework.
//
// A message box is a modal window: the call shows it and returns the answer once the user taps one
// of its buttons (or, for the automatic box, once its time is up). Tests install a responder
// instead, which answers at once; every box asked for is recorded either way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/window.h"

namespace glossa::ui {

// MzMessageBoxV2 kinds the program uses: one OK button, or a question whose first button answers 1.
inline constexpr int MZ_MB_INFORMATION = 1;
inline constexpr int MZ_MB_QUESTION = 3;

struct DialogRequest {
  enum class Kind { kMessageBox, kAutoClose, kMenu };
  Kind kind = Kind::kMessageBox;
  HWND owner = 0;
  std::u16string text;
  std::u16string title;
  std::vector<std::u16string> buttons;  // for a menu: its items' texts
  uint32_t auto_close_ms = 0;
};

// Returns the answer for a box (1 = first button, 2 = second, ...), or for a menu the position of the
// chosen item from 1 (0: dismissed).
using DialogResponder = std::function<int(const DialogRequest&)>;
void SetDialogResponder(DialogResponder responder);
const std::vector<DialogRequest>& DialogHistory();
void ClearDialogHistory();

// An information box with one button; returns 1.
int MzMessageBoxEx(HWND owner, std::u16string_view text, std::u16string_view title, UINT style = 0, UINT flags = 0);
// kind MZ_MB_INFORMATION (one button, answers 1) or MZ_MB_QUESTION (answers 1 or 2).
int MzMessageBoxV2(HWND owner, std::u16string_view text, int kind, int flags);
// Shows `text` and closes by itself after `ms` milliseconds (or when tapped); returns 1.
int MzAutoMsgBoxEx(HWND owner, std::u16string_view text, uint32_t ms);
// A box with a title (shown when not empty) and any number of buttons, laid out in one row up to
// three and one under the other beyond; returns the position of the tapped button from 1 (0 without
// buttons).
int MzMessageBoxButtons(HWND owner, std::u16string_view text, std::u16string_view title,
                        std::vector<std::u16string> buttons);

// A menu of `items` whose top-left corner is at (x, y) in work-area coordinates (moved to fit the work
// area); returns the id of the chosen item, or 0 when the user tapped beside the menu. Disabled items
// cannot be chosen.
int MzPopupMenu(HWND owner, const std::vector<MenuItem>& items, int x, int y);

// The busy indicator; MzEndWaitDlg without a shown dialog does nothing.
void MzBeginWaitDlg(HWND parent, const char16_t* text, int value);
void MzEndWaitDlg();
bool IsWaitDialogShown();

// The window of a shown message box: a card with its title, text and buttons.
class MessageBoxWnd : public CMzWnd {
 public:
  explicit MessageBoxWnd(const DialogRequest& request);
  std::u16string_view GetMzClassName() const override { return u"MzMessageBox"; }
  const char* Role() const override { return "dialog"; }
  BOOL OnInitDialog() override;
  void OnMzCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT id) override;
  // A box without buttons (the self-closing one) closes on a tap anywhere.
  void OnLButtonUp(int x, int y) override;
  const DialogRequest& request() const { return request_; }

 private:
  DialogRequest request_;
  UiCaption title_;
  UiStatic text_;
  std::vector<std::unique_ptr<UiButton>> buttons_;
};

// The window of a shown popup menu: the menu over the whole work area, which a tap beside the menu
// closes.
class PopupMenuWnd : public CMzWnd {
 public:
  PopupMenuWnd(std::vector<MenuItem> items, int x, int y);
  std::u16string_view GetMzClassName() const override { return u"MzPopupMenu"; }
  const char* Role() const override { return "menu"; }
  BOOL OnInitDialog() override;
  void OnMzCommand(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonUp(int x, int y) override;
  const UiMenu& menu() const { return menu_; }

 private:
  UiMenu menu_;
  int x_;
  int y_;
};

}  // namespace glossa::ui
