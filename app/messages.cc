// Encoding and decoding of the application's messages that carry data.
#include "app/messages.h"

#include <memory>
#include <utility>

#include "ui/win_api.h"

namespace glossa {

// The page moves into a shared string whose c_str goes in wParam; passing that owner to
// PostMessage as the payload keeps the pointer valid until the receiver has run, after the
// caller's string is gone.
bool PostResultPage(HWND host, std::string page, bool encyclopedia) {
  auto owned = std::make_shared<std::string>(std::move(page));
  const auto text = reinterpret_cast<WPARAM>(owned->c_str());
  return ui::PostMessage(host, WM_RESULT_PAGE, text, encyclopedia ? 1 : 0, std::move(owned));
}

// A sent message is handled before SendMessage returns, so the caller's own buffer serves and
// nothing is copied.
LRESULT SendResultPage(HWND host, const std::string& page, bool encyclopedia) {
  return ui::SendMessage(host, WM_RESULT_PAGE, reinterpret_cast<WPARAM>(page.c_str()), encyclopedia ? 1 : 0);
}

// Unlike DecodeLink, a 0 wParam stays a null pointer here rather than becoming an empty view.
ResultPageMessage DecodeResultPage(WPARAM wParam, LPARAM lParam) {
  return ResultPageMessage{reinterpret_cast<const char*>(wParam), lParam != 0};
}

bool PostLink(HWND view, LinkKind kind, std::u16string text) {
  auto owned = std::make_shared<std::u16string>(std::move(text));
  const auto address = reinterpret_cast<LPARAM>(owned->c_str());
  return ui::PostMessage(view, WM_LINK, static_cast<WPARAM>(kind), address, std::move(owned));
}

LRESULT SendLink(HWND view, LinkKind kind, std::u16string_view text) {
  // A string_view need not end in NUL, so the text is copied to give the receiver a terminator to
  // scan for.
  const std::u16string terminated(text);
  return ui::SendMessage(view, WM_LINK, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(terminated.c_str()));
}

LinkMessage DecodeLink(WPARAM wParam, LPARAM lParam) {
  // A view cannot be built from a null pointer, hence the explicit empty view for lParam 0.
  const auto* text = reinterpret_cast<const char16_t*>(lParam);
  return LinkMessage{static_cast<int>(wParam), text == nullptr ? std::u16string_view() : std::u16string_view(text)};
}

// Same ownership scheme as PostResultPage, with the address in lParam.
bool PostUpdateAnswer(HWND main_window, bool newer, std::string address) {
  auto owned = std::make_shared<std::string>(std::move(address));
  const auto text = reinterpret_cast<LPARAM>(owned->c_str());
  return ui::PostMessage(main_window, WM_UPDATE_ANSWER, newer ? 1 : 0, text, std::move(owned));
}

LRESULT SendUpdateAnswer(HWND main_window, bool newer, const std::string& address) {
  return ui::SendMessage(main_window, WM_UPDATE_ANSWER, newer ? 1 : 0, reinterpret_cast<LPARAM>(address.c_str()));
}

UpdateAnswerMessage DecodeUpdateAnswer(WPARAM wParam, LPARAM lParam) {
  const auto* text = reinterpret_cast<const char*>(lParam);
  return UpdateAnswerMessage{wParam != 0, text == nullptr ? std::string_view() : std::string_view(text)};
}

}  // namespace glossa
