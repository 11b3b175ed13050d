// Controls of the UI framework as plain retained state. Each control is a member of its window,
// added with CMzWnd::AddUiWin; the display draws it from its state, and input reaches it through
// the framework. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ui/win_types.h"

namespace glossa::ui {

class CMzWnd;

enum class TouchPhase { kDown, kMove, kUp };

// The framework's notification of a list to its window (sent, on the UI thread): wParam low word the
// list's id, high word one of the codes below; lParam the row concerned (-1 for none).
inline constexpr UINT WM_MZ_LIST_NOTIFY = 0xFFF10002u;
inline constexpr int kListSelect = 1;  // a finger went down: the row under it is now selected
inline constexpr int kListTap = 2;     // a finger went up on the selected row without moving or holding
inline constexpr int kListChoose = 3;  // that tap hit the row tapped last: the row is chosen (after kListTap)
inline constexpr int kListCancel = 4;  // the touch became a scroll: the selection is cleared
inline constexpr int kListHold = 5;    // the finger stayed on the row for the hold time
inline constexpr WPARAM ListNotifyWParam(int list_id, int code) {
  return static_cast<WPARAM>((static_cast<uint32_t>(code) << 16) | static_cast<uint16_t>(list_id));
}
inline constexpr int ListNotifyId(WPARAM wParam) { return static_cast<int>(wParam & 0xFFFF); }
inline constexpr int ListNotifyCode(WPARAM wParam) { return static_cast<int>((wParam >> 16) & 0xFFFF); }

// Press-and-hold of a control other than a list: wParam the control's id (sent to its window).
inline constexpr UINT WM_MZ_HOLD = 0xFFF10003u;

// A finger that moves farther than this after going down drags (scrolls, cancels a hold) instead of
// tapping.
inline constexpr int kTouchSlop = 10;

class UiWin {
 public:
  UiWin();
  virtual ~UiWin();
  UiWin(const UiWin&) = delete;
  UiWin& operator=(const UiWin&) = delete;

  // A process-unique number by which the display names this control.
  uint32_t key() const { return key_; }
  // The role the display draws the control by ("kind" in the scene): one renderer of the page per
  // role, so a new kind of control is this class and that renderer.
  virtual const char* Kind() const = 0;

  void SetID(int id) { id_ = id; }
  int GetID() const { return id_; }
  // Position relative to the owning window.
  void SetPos(int x, int y, int width, int height);
  const RECT& GetRect() const { return rect_; }
  // Hiding a control (or its window, see OnHidden) drops what only a shown control can hold.
  void SetVisible(bool visible);
  bool IsVisible() const { return visible_; }
  void SetEnable(bool enabled);
  bool IsEnable() const { return enabled_; }
  void SetPressed(bool pressed);
  bool IsPressed() const { return pressed_; }
  void SetText(std::u16string_view text);
  const std::u16string& GetText() const { return text_; }
  void Invalidate();
  void Update() { Invalidate(); }

  CMzWnd* GetParentWindow() const { return owner_; }

  // Press-and-hold: with a time set, a finger that stays within kTouchSlop for that long is reported
  // by OnHold, and its release is no tap. 0 (the default) turns it off. The hold runs on the
  // control's timer, so a kind that runs its own (UiProgress) does not hold.
  void SetHoldTime(uint32_t ms) { hold_ms_ = ms; }
  uint32_t GetHoldTime() const { return hold_ms_; }
  // Whether the touch in progress (or the last one) was held.
  bool WasHeld() const { return held_; }

  // Input from the display, routed by the framework (ui/input.cc). Pointer phases arrive in window
  // coordinates for the control under the finger at kDown, until kUp. The defaults ignore them.
  void Touch(TouchPhase phase, int x, int y);
  virtual void OnUserText(std::u16string_view text) {}
  virtual void OnUserFocus(bool focused) {}
  virtual void OnUserLink(std::u16string_view href) {}

  // The control or its window stopped being shown. The default does nothing.
  virtual void OnHidden() {}

  // Adds what the display draws this control by, beyond what every control has (key, kind, id, rect,
  // text, enabled, pressed), to the object *out. The default adds nothing; a kind with state of its
  // own overrides it, calling its base first.
  virtual void Describe(nlohmann::json* out) const {}

  // A tick of the control's timer (StartTimer); the framework delivers it through the window.
  void TimerFired();

 protected:
  virtual void OnTouch(TouchPhase phase, int x, int y) {}
  // The default sends WM_MZ_HOLD with the control's id to its window.
  virtual void OnHold();
  virtual void OnTimer() {}
  // One repeating timer per control, run by the owning window's loop; stopped when the control goes.
  void StartTimer(uint32_t interval_ms);
  void StopTimer();

 private:
  friend class CMzWnd;
  uint32_t key_;
  CMzWnd* owner_ = nullptr;
  int id_ = 0;
  RECT rect_;
  bool visible_ = true;
  bool enabled_ = true;
  bool pressed_ = false;
  std::u16string text_;
  uint32_t hold_ms_ = 0;
  bool hold_pending_ = false;
  bool held_ = false;
  int down_x_ = 0;
  int down_y_ = 0;
  bool timer_running_ = false;
};

// Timer ids at and above this belong to controls (the rest of the id is the control's key); the
// framework hands their WM_TIMER to the control instead of the window.
inline constexpr UINT kControlTimerBase = 0x80000000u;

// A push button: a tap (press and release inside) posts WM_MZ_COMMAND with its id to its window.
// A plain button shows its pressed face while held.
class UiButton : public UiWin {
 public:
  const char* Kind() const override { return "button"; }
  // Mode of the button face (a framework value the display may use); 0 by default.
  void SetButtonMode(int mode) { mode_ = mode; }
  int GetButtonMode() const { return mode_; }
  void SetHighlight(bool on) { highlight_ = on; }
  void SetTextColor_Pressed(uint32_t colour) { pressed_text_colour_ = colour; }

 protected:
  void OnTouch(TouchPhase phase, int x, int y) override;
  // Whether the face follows the finger; image buttons keep the state their owner sets.
  virtual bool PressFollowsFinger() const { return true; }

 private:
  int mode_ = 0;
  bool highlight_ = false;
  uint32_t pressed_text_colour_ = 0;
};

// A button drawn with images (resource ids) for its normal and pressed faces.
class UiButton_Image : public UiButton {
 public:
  const char* Kind() const override { return "image_button"; }
  // "image", "pressed_image": resource ids (0: none).
  void Describe(nlohmann::json* out) const override;
  void SetImages(int normal, int pressed) {
    image_ = normal;
    pressed_image_ = pressed;
    Invalidate();
  }
  int GetImage() const { return image_; }
  int GetPressedImage() const { return pressed_image_; }

 protected:
  bool PressFollowsFinger() const override { return false; }

 private:
  int image_ = 0;
  int pressed_image_ = 0;
};

// A still picture (image resource id) or a text label.
class UiPicture2 : public UiWin {
 public:
  const char* Kind() const override { return "picture"; }
  // "image": a resource id (0: none, the text shows instead).
  void Describe(nlohmann::json* out) const override;
  void SetImage(int resource_id) {
    image_ = resource_id;
    Invalidate();
  }
  int GetImage() const { return image_; }

 private:
  int image_ = 0;
};

// A line of text.
class UiStatic : public UiWin {
 public:
  const char* Kind() const override { return "static"; }
};

// A heading.
class UiCaption : public UiWin {
 public:
  const char* Kind() const override { return "caption"; }
};

// A bar background behind tool buttons.
class UiToolbar_Text : public UiWin {
 public:
  const char* Kind() const override { return "toolbar"; }
};

// Editable text. The display edits the text in place and reports every change; on_text_changed
// then runs on the UI thread with the control's new text. The focus is the display's keyboard: the
// program sets it to bring the keyboard up and clears it to close it; hiding the control or its
// window clears it.
class UiSingleLineEdit : public UiWin {
 public:
  const char* Kind() const override { return "edit"; }
  // "tip", "focus", and "readonly" when set.
  void Describe(nlohmann::json* out) const override;
  std::function<void(UiSingleLineEdit&)> on_text_changed;
  // Text the user typed, as the display reports it.
  void OnUserText(std::u16string_view text) override;
  void OnUserFocus(bool focused) override { SetFocus(focused); }
  void OnHidden() override;
  void SetTip(std::u16string_view tip) { tip_ = tip; }
  const std::u16string& GetTip() const { return tip_; }
  void SetFocus(bool focused);
  bool HasFocus() const { return focused_; }
  // A read-only box shows its text for reading and copying; the user cannot change it.
  void SetReadOnly(bool read_only);
  bool IsReadOnly() const { return read_only_; }

 private:
  std::u16string tip_;
  bool focused_ = false;
  bool read_only_ = false;
};

// Editable text over several lines; line breaks are "\n".
class UiEdit : public UiSingleLineEdit {
 public:
  const char* Kind() const override { return "multiline_edit"; }
};

// One row of a list.
struct ListItemEx {
  std::u16string text;
  std::u16string second_line;
  intptr_t data = 0;
  int height = 0;       // 0: the list's item height
  bool header = false;  // a section header: drawn across the list, never selected, tapped or chosen
};

// A vertical list of rows of their own heights, scrolled by dragging. The list owns its touches: a
// finger down selects the row under it, a drag past kTouchSlop scrolls (and clears the selection),
// and a tap on a row that was tapped last chooses it. Each step is reported to the window as
// WM_MZ_LIST_NOTIFY. The scene carries only the rows in view, with the count, so that a long list
// costs the display what it shows.
class UiListEx : public UiWin {
 public:
  const char* Kind() const override { return "list"; }
  // "count" (all rows), "total_height", "top" (the scroll offset), "selected", and the rows in view:
  // "first" (the index of the first) and "rows": [{"text", "second" (when set), "y" (from the first
  // row's top), "h", "header" (when set)}].
  void Describe(nlohmann::json* out) const override;

  void AddItem(ListItemEx item);
  // Empties the list: no selection, no row tapped last, scrolled to the top.
  void RemoveAll();
  size_t GetItemCount() const { return items_.size(); }
  const ListItemEx* GetItem(size_t index) const { return index < items_.size() ? &items_[index] : nullptr; }
  const std::vector<ListItemEx>& Items() const { return items_; }
  void SetSelectedIndex(int index);
  int GetSelectedIndex() const { return selected_; }
  // The row that one more tap chooses (-1: none). The list keeps it as rows are tapped; an owner
  // sets it to let a single tap choose a row.
  void SetLastTappedRow(int row) { last_tapped_ = row; }
  int GetLastTappedRow() const { return last_tapped_; }
  // The height of rows that have none of their own.
  void SetItemHeight(int height);
  int GetItemHeight() const { return item_height_; }
  void SetTopPos(int pixels);  // scroll offset of the first shown pixel
  int GetTopPos() const { return top_; }
  void ScrollToTop() { SetTopPos(0); }
  // The row at a point in window coordinates, or -1 outside the rows.
  int CalcIndexOfPos(int x, int y) const;
  // Where a row starts, in pixels from the top of the first row, and the height of all rows.
  int RowTop(size_t index) const;
  int RowHeight(size_t index) const;
  int TotalHeight() const;

 protected:
  void OnTouch(TouchPhase phase, int x, int y) override;
  void OnHold() override;

 private:
  void Notify(int code, int row);
  void RebuildOffsets();
  std::vector<ListItemEx> items_;
  std::vector<int> offsets_{0};  // offsets_[i]: the top of row i; one more entry for the end
  int selected_ = -1;
  int last_tapped_ = -1;
  int item_height_ = 70;
  int top_ = 0;
  // The touch in progress.
  int last_y_ = 0;
  bool scrolling_ = false;
};

// A bar that shows how far some work has come, between 0 and a maximum. Without a known amount it
// runs by itself: each tick of its timer moves it on by one step, wrapping at the maximum.
class UiProgress : public UiWin {
 public:
  const char* Kind() const override { return "progress"; }
  // "value", "max", "running".
  void Describe(nlohmann::json* out) const override;
  // A maximum below 1 counts as 1; the value is kept within [0, max].
  void SetRange(int max);
  void SetValue(int value);
  int GetValue() const { return value_; }
  int GetMax() const { return max_; }
  // Moves by `step` every `interval_ms` until Stop (or the control goes away).
  void Run(int step, uint32_t interval_ms);
  void Stop();
  bool IsRunning() const { return step_ != 0; }

 protected:
  void OnTimer() override;

 private:
  int max_ = 100;
  int value_ = 0;
  int step_ = 0;
};

// The items of a popup menu, drawn as a column of rows; a tap on an enabled item posts
// WM_MZ_COMMAND with the item's id to the window.
struct MenuItem {
  int id = 0;
  std::u16string text;
  bool enabled = true;
};
class UiMenu : public UiWin {
 public:
  const char* Kind() const override { return "menu"; }
  // "items": [{"text", "enabled"}], "row_height", "pressed_row" (-1: none).
  void Describe(nlohmann::json* out) const override;
  void SetItems(std::vector<MenuItem> items);
  const std::vector<MenuItem>& Items() const { return items_; }
  void SetRowHeight(int height);
  int GetRowHeight() const { return row_height_; }

 protected:
  void OnTouch(TouchPhase phase, int x, int y) override;

 private:
  int RowAt(int y) const;
  std::vector<MenuItem> items_;
  int row_height_ = 64;
  int pressed_row_ = -1;
};

// A frame that shows one document: an HTML text, a file of the program folder (named by its path
// relative to that folder, "/"-separated), or nothing. Every change of document gets a new version,
// so that the display fetches the document itself (see BrowserDocument) instead of carrying it in the
// scene. The frame's content is untrusted: it reaches the program only through on_link.
class UiBrowser : public UiWin {
 public:
  enum class Source { kNone, kHtml, kFile, kUrl };

  UiBrowser();
  ~UiBrowser() override;
  const char* Kind() const override { return "browser"; }
  // "doc": {"version", "source": "none"|"html"|"file"|"url", "address"} and "scroll" (the sum of the
  // scrolls since that version).
  void Describe(nlohmann::json* out) const override;

  // Replaces the document by an HTML text (UTF-8), a program-folder file, an address outside the
  // program (kept, but not fetched by the display) or nothing. Each call starts a new version and
  // puts the scroll position back to the top.
  void SetHtml(std::string html);
  void SetFile(std::string relative_path);
  void SetUrl(std::string url);
  void Clear();
  // Adds to the open HTML document (keeping its scroll position); starts one when there is none.
  void AppendHtml(std::string_view html);

  Source source() const { return source_; }
  const std::string& html() const { return html_; }
  // The relative path for kFile, the address for kUrl, empty otherwise.
  const std::string& address() const { return address_; }
  uint64_t version() const { return version_; }

  // Scrolls the shown document by `dy` pixels (the display clamps to the document). The scene carries
  // the sum of every scroll since the document was set; the display applies what it has not yet.
  void ScrollBy(int dy);
  int64_t scroll_total() const { return scroll_total_; }

  // A link activated in the document, with its address as written there; the display cancels every
  // navigation and leaves the decision to this handler.
  std::function<void(UiBrowser&, std::u16string_view href)> on_link;
  void OnUserLink(std::u16string_view href) override {
    if (on_link) on_link(*this, href);
  }

 private:
  void NewVersion();
  Source source_ = Source::kNone;
  std::string html_;
  std::string address_;
  uint64_t version_ = 0;
  int64_t scroll_total_ = 0;
};

// The HTML text of the browser control `key` at `version`, or null when that control no longer
// shows an HTML text of that version. Any thread (the display's listeners read it).
std::shared_ptr<const std::string> BrowserDocument(uint32_t key, uint64_t version);

// The control with this key, if it still exists. UI thread only.
UiWin* ControlFromKey(uint32_t key);

}  // namespace glossa::ui
