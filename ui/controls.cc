// Retained state of the controls and their built-in touch behaviour.
#include "ui/controls.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/text.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {

std::unordered_map<uint32_t, UiWin*>& Controls() {
  static std::unordered_map<uint32_t, UiWin*> controls;
  return controls;
}
uint32_t g_next_key = 1;

// The HTML documents of the browser controls as the display may fetch them: the latest version of
// each control only, so a superseded document is never served again.
struct PublishedDocument {
  uint64_t version = 0;
  std::shared_ptr<const std::string> html;
};
std::mutex g_documents_mutex;
std::unordered_map<uint32_t, PublishedDocument>& Documents() {
  static std::unordered_map<uint32_t, PublishedDocument> documents;
  return documents;
}

// Versions are unique across controls, so a frame never mistakes another document for its own.
uint64_t g_next_document_version = 1;

}  // namespace

UiWin::UiWin() : key_(g_next_key++) { Controls()[key_] = this; }

UiWin::~UiWin() {
  Controls().erase(key_);
  if (owner_ != nullptr) owner_->RemoveUiWin(this);
}

UiWin* ControlFromKey(uint32_t key) {
  const auto it = Controls().find(key);
  return it == Controls().end() ? nullptr : it->second;
}

void UiWin::SetPos(int x, int y, int width, int height) {
  rect_ = RECT{x, y, x + width, y + height};
  Invalidate();
}

void UiWin::SetVisible(bool visible) {
  visible_ = visible;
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

void UiButton::OnTouch(TouchPhase phase, int x, int y) {
  if (phase != TouchPhase::kUp || !GetRect().Contains(x, y) || GetParentWindow() == nullptr) return;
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
}

void UiListEx::Describe(nlohmann::json* out) const {
  nlohmann::json items = nlohmann::json::array();
  for (const ListItemEx& item : items_) {
    items.push_back({{"text", Utf16ToUtf8(item.text)}, {"second", Utf16ToUtf8(item.second_line)}});
  }
  (*out)["items"] = std::move(items);
  (*out)["selected"] = selected_;
  (*out)["top"] = top_;
  (*out)["item_height"] = item_height_;
}

void UiSingleLineEdit::UserTyped(std::u16string_view text) {
  if (text == GetText()) return;
  SetText(text);
  if (on_text_changed) on_text_changed(*this);
}

void UiSingleLineEdit::SetFocus(bool focused) {
  focused_ = focused;
  Invalidate();
}

void UiListEx::OnTouch(TouchPhase phase, int x, int y) {
  if (on_touch) on_touch(*this, phase, CalcIndexOfPos(x, y), x, y);
}

void UiListEx::AddItem(ListItemEx item) {
  items_.push_back(std::move(item));
  Invalidate();
}

void UiListEx::RemoveAll() {
  items_.clear();
  selected_ = -1;
  top_ = 0;
  Invalidate();
}

void UiListEx::SetSelectedIndex(int index) {
  selected_ = index;
  Invalidate();
}

void UiListEx::SetTopPos(int pixels) {
  top_ = pixels < 0 ? 0 : pixels;
  Invalidate();
}

int UiListEx::CalcIndexOfPos(int, int y) const {
  if (item_height_ <= 0) return -1;
  const int offset = y - GetRect().top + top_;
  if (offset < 0) return -1;
  const int row = offset / item_height_;
  return row < static_cast<int>(items_.size()) ? row : -1;
}

}  // namespace glossa::ui

namespace glossa::ui {

UiBrowser::UiBrowser() = default;

UiBrowser::~UiBrowser() {
  std::lock_guard<std::mutex> lock(g_documents_mutex);
  Documents().erase(key());
}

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

void UiBrowser::Describe(nlohmann::json* out) const {
  // Only a reference to the document: the display fetches an HTML text from its content listener.
  static constexpr const char* kSources[] = {"none", "html", "file", "url"};
  (*out)["doc"] = {{"version", version_}, {"source", kSources[static_cast<int>(source_)]}, {"address", address_}};
  (*out)["scroll"] = scroll_total_;
}

std::shared_ptr<const std::string> BrowserDocument(uint32_t key, uint64_t version) {
  std::lock_guard<std::mutex> lock(g_documents_mutex);
  const auto it = Documents().find(key);
  if (it == Documents().end() || it->second.version != version) return nullptr;
  return it->second.html;
}

}  // namespace glossa::ui
