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

class UiWin {
 public:
  UiWin();
  virtual ~UiWin();
  UiWin(const UiWin&) = delete;
  UiWin& operator=(const UiWin&) = delete;

  // A process-unique number by which the display names this control.
  uint32_t key() const { return key_; }
  virtual const char* Kind() const = 0;

  void SetID(int id) { id_ = id; }
  int GetID() const { return id_; }
  // Position relative to the owning window.
  void SetPos(int x, int y, int width, int height);
  const RECT& GetRect() const { return rect_; }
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

  // Pointer input inside the control, in window coordinates. The default does nothing.
  virtual void OnTouch(TouchPhase phase, int x, int y) {}

  // Adds what the display draws this control by, beyond what every control has (key, kind, id, rect,
  // text, enabled, pressed), to the object *out. The default adds nothing; a kind with state of its
  // own overrides it, calling its base first.
  virtual void Describe(nlohmann::json* out) const {}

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
};

// A push button: a tap (press and release inside) posts WM_MZ_COMMAND with its id to its window.
class UiButton : public UiWin {
 public:
  const char* Kind() const override { return "button"; }
  void OnTouch(TouchPhase phase, int x, int y) override;
  // Mode of the button face (a framework value the display may use); 0 by default.
  void SetButtonMode(int mode) { mode_ = mode; }
  int GetButtonMode() const { return mode_; }
  void SetHighlight(bool on) { highlight_ = on; }
  void SetTextColor_Pressed(uint32_t colour) { pressed_text_colour_ = colour; }

 private:
  int mode_ = 0;
  bool highlight_ = false;
  uint32_t pressed_text_colour_ = 0;
};

// A button drawn with images (resource ids) for its normal and pressed faces.
class UiButton_Image : public UiButton {
 public:
  const char* Kind() const override { return "image_button"; }
  void Describe(nlohmann::json* out) const override;
  void SetImages(int normal, int pressed) {
    image_ = normal;
    pressed_image_ = pressed;
    Invalidate();
  }
  int GetImage() const { return image_; }
  int GetPressedImage() const { return pressed_image_; }

 private:
  int image_ = 0;
  int pressed_image_ = 0;
};

class UiButtonEx : public UiButton_Image {
 public:
  const char* Kind() const override { return "button_ex"; }
};

// A still picture (image resource id) or a text label.
class UiPicture2 : public UiWin {
 public:
  const char* Kind() const override { return "picture"; }
  void Describe(nlohmann::json* out) const override;
  void SetImage(int resource_id) {
    image_ = resource_id;
    Invalidate();
  }
  int GetImage() const { return image_; }

 private:
  int image_ = 0;
};

class UiStatic : public UiWin {
 public:
  const char* Kind() const override { return "static"; }
};

class UiCaption : public UiWin {
 public:
  const char* Kind() const override { return "caption"; }
};

// A bar background behind tool buttons.
class UiToolbar_Text : public UiWin {
 public:
  const char* Kind() const override { return "toolbar"; }
};

class UiToolBarPro : public UiToolbar_Text {
 public:
  const char* Kind() const override { return "toolbar_pro"; }
};

// Editable text. The display edits the text in place and reports every change; on_text_changed
// then runs on the UI thread with the control's new text.
class UiSingleLineEdit : public UiWin {
 public:
  const char* Kind() const override { return "edit"; }
  void Describe(nlohmann::json* out) const override;
  std::function<void(UiSingleLineEdit&)> on_text_changed;
  // Called by the framework with text the user typed.
  void UserTyped(std::u16string_view text);
  void SetTip(std::u16string_view tip) { tip_ = tip; }
  const std::u16string& GetTip() const { return tip_; }
  void SetFocus(bool focused);
  bool HasFocus() const { return focused_; }

 private:
  std::u16string tip_;
  bool focused_ = false;
};

class UiEdit : public UiSingleLineEdit {
 public:
  const char* Kind() const override { return "multiline_edit"; }
};

// One row of a list.
struct ListItemEx {
  std::u16string text;
  std::u16string second_line;
  intptr_t data = 0;
};

// A vertical list of rows. Touch phases go to on_touch with the row under the pointer (-1 below
// the last row), so the owner decides what a tap or a drag means.
class UiListEx : public UiWin {
 public:
  const char* Kind() const override { return "list"; }
  void Describe(nlohmann::json* out) const override;
  void OnTouch(TouchPhase phase, int x, int y) override;

  void AddItem(ListItemEx item);
  void RemoveAll();
  size_t GetItemCount() const { return items_.size(); }
  ListItemEx* GetItem(size_t index) { return index < items_.size() ? &items_[index] : nullptr; }
  const std::vector<ListItemEx>& Items() const { return items_; }
  void SetSelectedIndex(int index);
  int GetSelectedIndex() const { return selected_; }
  void SetItemHeight(int height) { item_height_ = height; }
  int GetItemHeight() const { return item_height_; }
  void SetTopPos(int pixels);  // scroll offset of the first shown pixel
  int GetTopPos() const { return top_; }
  void ScrollToTop() { SetTopPos(0); }
  int CalcIndexOfPos(int x, int y) const;  // window coordinates

  std::function<void(UiListEx&, TouchPhase, int row, int x, int y)> on_touch;

 private:
  std::vector<ListItemEx> items_;
  int selected_ = -1;
  int item_height_ = 70;
  int top_ = 0;
};

// A scrolling container area; it only keeps its offset.
class UiScrollWin : public UiWin {
 public:
  const char* Kind() const override { return "scroll"; }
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
