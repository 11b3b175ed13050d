// Retained state of the controls and their built-in touch behaviour.
#include "ui/controls.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/text.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

// Maps a key to its live control. The UiWin constructor adds each entry and the destructor removes
// it, so ControlFromKey gives nullptr for a destroyed control.
std::unordered_map<uint32_t, UiWin*>& Controls() {
  static std::unordered_map<uint32_t, UiWin*> controls;
  return controls;
}
// Keys start at 1 and only grow, so 0 is never a key. StartTimer also ORs them into timer ids.
uint32_t g_next_key = 1;

// The HTML documents of the browser controls as the display may fetch them: the latest version of
// each control only, so a superseded document is never served again.
struct PublishedDocument {
  uint64_t version = 0;
  std::shared_ptr<const std::string> html;
};
// The mutex covers only Documents(), which BrowserDocument reads; the control registry and
// counters in this file take no lock.
std::mutex g_documents_mutex;
std::unordered_map<uint32_t, PublishedDocument>& Documents() {
  static std::unordered_map<uint32_t, PublishedDocument> documents;
  return documents;
}

// Versions are unique across controls, so a frame never mistakes another document for its own.
uint64_t g_next_document_version = 1;

}  // namespace

// The control is registered under its fresh key before any caller can see it.
UiWin::UiWin() : key_(g_next_key++) { Controls()[key_] = this; }

UiWin::~UiWin() {
  Controls().erase(key_);
  if (owner_ != nullptr) owner_->RemoveUiWin(this);
}

UiWin* ControlFromKey(uint32_t key) {
  const auto it = Controls().find(key);
  return it == Controls().end() ? nullptr : it->second;
}

// Width and height become right and bottom edges: SetPos(10, 20, 100, 50) gives {10, 20, 110, 70}.
void UiWin::SetPos(int x, int y, int width, int height) {
  rect_ = RECT{x, y, x + width, y + height};
  Invalidate();
}

void UiWin::SetVisible(bool visible) {
  // Repeating the current value does nothing, so OnHidden runs only on a real change from shown to
  // hidden.
  if (visible_ == visible) return;
  visible_ = visible;
  if (!visible) OnHidden();
  Invalidate();
}

void UiWin::SetEnable(bool enabled) {
  enabled_ = enabled;
  Invalidate();
}

void UiWin::SetPressed(bool pressed) {
  pressed_ = pressed;
  Invalidate();
}

void UiWin::SetText(std::u16string_view text) {
  text_ = text;
  Invalidate();
}

void UiWin::Invalidate() { MarkSceneChanged(); }

// This is the hold detector. A down starts a timer when hold_ms_ is positive. A move beyond
// kTouchSlop on either axis, or an up, cancels it. If the timer fires first, TimerFired sets held_
// and calls OnHold. The subclass's OnTouch runs after this bookkeeping for every phase, so on kUp
// it can already read WasHeld.
void UiWin::Touch(TouchPhase phase, int x, int y) {
  switch (phase) {
    case TouchPhase::kDown:
      down_x_ = x;
      down_y_ = y;
      // Cleared on every down so a hold from an earlier touch cannot mark this one.
      held_ = false;
      hold_pending_ = hold_ms_ > 0;
      if (hold_pending_) StartTimer(hold_ms_);
      break;
    case TouchPhase::kMove:
      if (hold_pending_ && (std::abs(x - down_x_) > kTouchSlop || std::abs(y - down_y_) > kTouchSlop)) {
        hold_pending_ = false;
        StopTimer();
      }
      break;
    case TouchPhase::kUp:
      if (hold_pending_) {
        hold_pending_ = false;
        StopTimer();
      }
      break;
  }
  OnTouch(phase, x, y);
}

// A single timer id serves both the hold and the subclass's own OnTimer. While a hold is pending,
// a firing counts as the hold, and OnTimer does not run for it.
void UiWin::TimerFired() {
  if (hold_pending_) {
    hold_pending_ = false;
    StopTimer();
    held_ = true;
    OnHold();
    return;
  }
  OnTimer();
}

void UiWin::OnHold() {
  // SendMessage delivers the hold to the owner synchronously, with the control's id as wParam.
  if (owner_ != nullptr) SendMessage(owner_->m_hWnd, WM_MZ_HOLD, static_cast<WPARAM>(id_), 0);
}

void UiWin::StartTimer(uint32_t interval_ms) {
  if (owner_ == nullptr) return;
  // The id is kControlTimerBase ORed with the key, so each control has its own timer id in the
  // owner. Without an owner no timer starts and timer_running_ stays false.
  owner_->SetTimer(kControlTimerBase | key_, interval_ms);
  timer_running_ = true;
}

void UiWin::StopTimer() {
  if (!timer_running_) return;
  timer_running_ = false;
  if (owner_ != nullptr) owner_->KillTimer(kControlTimerBase | key_);
}

void UiButton::OnTouch(TouchPhase phase, int x, int y) {
  // The pressed look changes on down and up, never on move. A command is then posted only for an
  // up inside the button's rect, not after a hold, and only when there is a parent window.
  if (PressFollowsFinger() && phase != TouchPhase::kMove) SetPressed(phase == TouchPhase::kDown);
  if (phase != TouchPhase::kUp || WasHeld() || !GetRect().Contains(x, y) || GetParentWindow() == nullptr) return;
  PostMessage(GetParentWindow()->m_hWnd, WM_MZ_COMMAND, static_cast<WPARAM>(GetID()), 0);
}

void UiButton_Image::Describe(nlohmann::json* out) const {
  (*out)["image"] = image_;
  (*out)["pressed_image"] = pressed_image_;
}

void UiPicture2::Describe(nlohmann::json* out) const { (*out)["image"] = image_; }

void UiSingleLineEdit::Describe(nlohmann::json* out) const {
  (*out)["tip"] = Utf16ToUtf8(tip_);
  (*out)["focus"] = focused_;
  if (read_only_) (*out)["readonly"] = true;
}

void UiSingleLineEdit::OnUserText(std::u16string_view text) {
  // The display's field of a read-only box takes no typing; a report that claims some is dropped.
  if (read_only_ || text == GetText()) return;
  SetText(text);
  if (on_text_changed) on_text_changed(*this);
}

void UiSingleLineEdit::SetFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  Invalidate();
}

void UiSingleLineEdit::OnHidden() { SetFocus(false); }

void UiSingleLineEdit::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  Invalidate();
}

// --- List ---------------------------------------------------------------------------------------

void UiListEx::RebuildOffsets() {
  // offsets_ holds items_.size() + 1 running sums: offsets_[i] is row i's top and back() is the
  // total height. A row height of 0 or less falls back to item_height_. Example: heights {0, 30,
  // 0} with item_height_ 40 give {0, 40, 70, 110}.
  offsets_.assign(1, 0);
  offsets_.reserve(items_.size() + 1);
  for (const ListItemEx& item : items_)
    offsets_.push_back(offsets_.back() + (item.height > 0 ? item.height : item_height_));
}

// An index past the end clamps to the total height.
int UiListEx::RowTop(size_t index) const { return offsets_[std::min(index, items_.size())]; }

int UiListEx::RowHeight(size_t index) const {
  return index < items_.size() ? offsets_[index + 1] - offsets_[index] : 0;
}

int UiListEx::TotalHeight() const { return offsets_.back(); }

void UiListEx::Describe(nlohmann::json* out) const {
  // Only the rows that show (the display places each by its offset), so that scrolling a long list
  // sends a screenful of rows, never the whole list.
  const int bottom = top_ + GetRect().Height();
  const auto first_it = std::upper_bound(offsets_.begin(), offsets_.end(), top_);
  // upper_bound finds the first top greater than top_, and the row before it contains top_. With
  // {0, 40, 70, 110} and top_ 50, it lands on 70, so first is 1.
  const size_t first = first_it == offsets_.begin() ? 0 : static_cast<size_t>(first_it - offsets_.begin() - 1);
  nlohmann::json rows = nlohmann::json::array();
  // Rows stop at the first one whose top reaches the bottom, so a partly visible last row is still
  // sent.
  for (size_t i = first; i < items_.size() && offsets_[i] < bottom; ++i) {
    const ListItemEx& item = items_[i];
    nlohmann::json row = {{"text", Utf16ToUtf8(item.text)}, {"y", offsets_[i]}, {"h", RowHeight(i)}};
    if (!item.second_line.empty()) row["second"] = Utf16ToUtf8(item.second_line);
    if (item.header) row["header"] = true;
    rows.push_back(std::move(row));
  }
  (*out)["count"] = items_.size();
  (*out)["first"] = first;
  (*out)["rows"] = std::move(rows);
  (*out)["total_height"] = TotalHeight();
  (*out)["selected"] = selected_;
  (*out)["top"] = top_;
}

void UiListEx::AddItem(ListItemEx item) {
  // This extends offsets_ in place, so it must apply the same height rule as RebuildOffsets.
  offsets_.push_back(offsets_.back() + (item.height > 0 ? item.height : item_height_));
  items_.push_back(std::move(item));
  Invalidate();
}

void UiListEx::RemoveAll() {
  items_.clear();
  offsets_.assign(1, 0);
  selected_ = -1;
  // Reset so the first tap on the new contents cannot count as a second tap.
  last_tapped_ = -1;
  top_ = 0;
  Invalidate();
}

void UiListEx::SetSelectedIndex(int index) {
  selected_ = index;
  Invalidate();
}

void UiListEx::SetItemHeight(int height) {
  item_height_ = height;
  // Rows with their own height keep it, but every row after a default-height row moves, so all
  // offsets are rebuilt.
  RebuildOffsets();
  Invalidate();
}

void UiListEx::SetTopPos(int pixels) {
  // Only the lower bound is enforced here; OnTouch clamps the upper bound itself.
  top_ = pixels < 0 ? 0 : pixels;
  Invalidate();
}

int UiListEx::CalcIndexOfPos(int, int y) const {
  // This turns window y into content offset. With rect top 100, top_ 50 and y 130 the offset is
  // 80, and on {0, 40, 70, 110} upper_bound gives 3, which is row 2. x is ignored.
  const int offset = y - GetRect().top + top_;
  if (offset < 0 || offset >= TotalHeight()) return -1;
  return static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), offset) - offsets_.begin()) - 1;
}

void UiListEx::Notify(int code, int row) {
  if (GetParentWindow() == nullptr) return;
  SendMessage(GetParentWindow()->m_hWnd, WM_MZ_LIST_NOTIFY,
              ListNotifyWParam(GetID(), code),
              static_cast<LPARAM>(row));
}

void UiListEx::OnTouch(TouchPhase phase, int x, int y) {
  switch (phase) {
    case TouchPhase::kDown: {
      last_y_ = y;
      scrolling_ = false;
      int row = CalcIndexOfPos(x, y);
      // Header rows cannot be selected. A down on one clears the selection and still sends
      // kListSelect with -1.
      if (row >= 0 && items_[static_cast<size_t>(row)].header) row = -1;
      SetSelectedIndex(row);
      Notify(kListSelect, row);
      break;
    }
    case TouchPhase::kMove:
      // Until the touch scrolls, last_y_ holds where the finger went down, so the rows follow the
      // finger from there.
      if (!scrolling_ && std::abs(y - last_y_) > kTouchSlop) {
        // Crossing the slop starts the scroll, clears the selection and sends kListCancel, once
        // per touch.
        scrolling_ = true;
        SetSelectedIndex(-1);
        Notify(kListCancel, -1);
      }
      if (scrolling_) {
        // The furthest scroll is the total height minus the visible height, or 0 when the list is
        // shorter than the control. Dragging the finger up 10 pixels raises top_ by 10.
        const int bottom = std::max(0, TotalHeight() - GetRect().Height());
        SetTopPos(std::clamp(top_ + last_y_ - y, 0, bottom));
        last_y_ = y;
      }
      break;
    case TouchPhase::kUp: {
      // Only a touch that neither scrolled nor was held counts as a tap.
      const bool tap = !scrolling_ && !WasHeld();
      scrolling_ = false;
      if (!tap || selected_ < 0) return;
      const int row = selected_;
      Notify(kListTap, row);
      // A second tap on the same row sends kListChoose after kListTap. last_tapped_ is not reset
      // afterwards, so each further tap on that row chooses again. No time limit applies between
      // taps.
      if (row == last_tapped_) {
        Notify(kListChoose, row);
      } else {
        last_tapped_ = row;
      }
      break;
    }
  }
}

// Overrides the default WM_MZ_HOLD so a hold arrives as a list notification for the row selected
// at the down.
void UiListEx::OnHold() {
  if (selected_ >= 0) Notify(kListHold, selected_);
}

// --- Progress -----------------------------------------------------------------------------------

void UiProgress::Describe(nlohmann::json* out) const {
  (*out)["value"] = value_;
  (*out)["max"] = max_;
  (*out)["running"] = step_ != 0;
}

void UiProgress::SetRange(int max) {
  // max_ never drops below 1, and value_ is pulled down to stay within the new range.
  max_ = std::max(1, max);
  value_ = std::min(value_, max_);
  Invalidate();
}

void UiProgress::SetValue(int value) {
  value_ = std::clamp(value, 0, max_);
  Invalidate();
}

void UiProgress::Run(int step, uint32_t interval_ms) {
  step_ = step;
  // A step of 0 stops the progress instead of starting a timer that would do nothing.
  if (step_ == 0) {
    Stop();
    return;
  }
  StartTimer(interval_ms);
  Invalidate();
}

void UiProgress::Stop() {
  step_ = 0;
  StopTimer();
  Invalidate();
}

void UiProgress::OnTimer() {
  if (step_ == 0) return;
  // The value wraps: past max_ it goes to 0, and below 0 it goes to max_. Example: max 10, value
  // 8, step 3 gives 11, which wraps to 0.
  int next = value_ + step_;
  if (next > max_) next = 0;
  if (next < 0) next = max_;
  SetValue(next);
}

// --- Menu ---------------------------------------------------------------------------------------

void UiMenu::Describe(nlohmann::json* out) const {
  nlohmann::json items = nlohmann::json::array();
  for (const MenuItem& item : items_) items.push_back({{"text", Utf16ToUtf8(item.text)}, {"enabled", item.enabled}});
  (*out)["items"] = std::move(items);
  (*out)["row_height"] = row_height_;
  (*out)["pressed_row"] = pressed_row_;
}

void UiMenu::SetItems(std::vector<MenuItem> items) {
  items_ = std::move(items);
  pressed_row_ = -1;
  Invalidate();
}

void UiMenu::SetRowHeight(int height) {
  row_height_ = std::max(1, height);
  Invalidate();
}

int UiMenu::RowAt(int y) const {
  const int offset = y - GetRect().top;
  if (offset < 0) return -1;
  // Rows are of equal height from the rect top. Disabled rows and rows past the end give -1.
  // Example: row height 40 and offset 95 give row 2.
  const int row = offset / row_height_;
  return row < static_cast<int>(items_.size()) && items_[static_cast<size_t>(row)].enabled ? row : -1;
}

void UiMenu::OnTouch(TouchPhase phase, int x, int y) {
  // A touch outside the rect counts as no row, so lifting outside chooses nothing.
  const int row = GetRect().Contains(x, y) ? RowAt(y) : -1;
  if (phase != TouchPhase::kUp) {
    // On down or move, a redraw happens only when the row under the finger changes. The item
    // chosen is the one under the finger at release, wherever the touch began.
    if (row != pressed_row_) {
      pressed_row_ = row;
      Invalidate();
    }
    return;
  }
  pressed_row_ = -1;
  Invalidate();
  if (row >= 0 && GetParentWindow() != nullptr) {
    // The posted wParam is the item's own id, not its row index.
    PostMessage(GetParentWindow()->m_hWnd, WM_MZ_COMMAND, static_cast<WPARAM>(items_[static_cast<size_t>(row)].id), 0);
  }
}

}  // namespace glossa::ui

namespace glossa::ui {

UiBrowser::UiBrowser() = default;

// Removes the published document so the display can no longer fetch it for this key.
UiBrowser::~UiBrowser() {
  std::lock_guard<std::mutex> lock(g_documents_mutex);
  Documents().erase(key());
}

// Every change takes a new version from the shared counter and resets the scroll. Only kHtml
// publishes. File, url and none erase the entry, so BrowserDocument gives nullptr for them. The
// copy is made before the lock is taken, and the shared pointer lets a reader keep an older
// document after it is replaced.
void UiBrowser::NewVersion() {
  version_ = g_next_document_version++;
  scroll_total_ = 0;
  std::shared_ptr<const std::string> published;
  if (source_ == Source::kHtml) published = std::make_shared<const std::string>(html_);
  {
    std::lock_guard<std::mutex> lock(g_documents_mutex);
    if (published) {
      Documents()[key()] = PublishedDocument{version_, std::move(published)};
    } else {
      Documents().erase(key());
    }
  }
  Invalidate();
}

void UiBrowser::SetHtml(std::string html) {
  source_ = Source::kHtml;
  html_ = std::move(html);
  address_.clear();
  NewVersion();
}

void UiBrowser::SetFile(std::string relative_path) {
  source_ = Source::kFile;
  html_.clear();
  address_ = std::move(relative_path);
  NewVersion();
}

void UiBrowser::SetUrl(std::string url) {
  source_ = Source::kUrl;
  html_.clear();
  address_ = std::move(url);
  NewVersion();
}

void UiBrowser::Clear() {
  source_ = Source::kNone;
  html_.clear();
  address_.clear();
  NewVersion();
}

void UiBrowser::AppendHtml(std::string_view html) {
  if (source_ != Source::kHtml) {
    SetHtml(std::string(html));
    return;
  }
  // NewVersion zeroes the scroll, so appending saves the offset and restores it afterwards.
  const int64_t scroll = scroll_total_;
  html_ += html;
  NewVersion();
  scroll_total_ = scroll;
}

void UiBrowser::ScrollBy(int dy) {
  if (dy == 0) return;
  scroll_total_ += dy;
  Invalidate();
}

// kSources is indexed by the integer value of source_, so its order has to follow the enum's.
void UiBrowser::Describe(nlohmann::json* out) const {
  // Only a reference to the document: the display fetches an HTML text from its content listener.
  static constexpr const char* kSources[] = {"none", "html", "file", "url"};
  (*out)["doc"] = {{"version", version_}, {"source", kSources[static_cast<int>(source_)]}, {"address", address_}};
  (*out)["scroll"] = scroll_total_;
}

// Returns the text only when the key has a published document of exactly the requested version. A
// stale version or a non-HTML source gets nullptr. The returned pointer stays valid even if the
// control later replaces or erases the entry.
std::shared_ptr<const std::string> BrowserDocument(uint32_t key, uint64_t version) {
  std::lock_guard<std::mutex> lock(g_documents_mutex);
  const auto it = Documents().find(key);
  if (it == Documents().end() || it->second.version != version) return nullptr;
  return it->second.html;
}

}  // namespace glossa::ui
