// The page's input events: the JSON the page sends, checked before anything acts on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glossa::ui {

// One event of the page:
//   {"type": "down"|"move"|"up", "x", "y"}   a pointer in work-area pixels (clamped to ±8192)
//   {"type": "text", "key", "text"}          the text of an edit control after the user changed it
//   {"type": "focus", "key", "focused"}      an edit control gained or lost the focus
//   {"type": "link", "key", "href"}          a link activated in a browser control's document
//   {"type": "home"} / {"type": "close"}     the device keys
// Unknown types and fields are refused too, so that a page and a program that disagree about the
// format fail loudly instead of half-working.
struct InputEvent {
  enum class Type { kDown, kMove, kUp, kText, kFocus, kLink, kHome, kClose };
  Type type = Type::kHome;
  int x = 0;
  int y = 0;
  uint32_t key = 0;
  std::u16string text;  // the text, or the link's address
  bool focused = false;
};

// Pointer positions outside the work area are legal while a drag is captured, but only this far.
inline constexpr int kInputCoordinateLimit = 8192;
// Longer link addresses are not links a dictionary page makes.
inline constexpr size_t kMaxInputHrefChars = 8192;

// Any thread. nullopt with the reason in *error for anything but one well-formed event.
std::optional<InputEvent> ParseInput(std::string_view body, std::string* error);

}  // namespace glossa::ui
