// The handful of window-system types and message numbers the program's windows speak.
#pragma once

#include <cstdint>
#include <memory>

namespace glossa::ui {

// A window handle. 0 is "no window"; handles are never reused within one run, so a message for a
// destroyed window finds nothing and is dropped.
using HWND = uint32_t;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using BOOL = int32_t;

struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// One queued message, as the message pre-filter sees it.
struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;  // milliseconds of the UI clock
  int x = 0;          // pointer position in work-area coordinates
  int y = 0;
  // What wParam or lParam points at, for a message posted with a payload (see PostMessage in
  // ui/win_api.h). The message owns it: the queue and every copy share it, and it is freed with the
  // last copy, so once the message was handled, dropped (its window gone, the pre-filter consumed
  // it) or refused. A handler may move the payload's contents out during the call.
  std::shared_ptr<void> payload;
};

// A point in a message's lParam: x in the low word, y in the high word, each a signed 16-bit value.
inline constexpr LPARAM PackPoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}
inline constexpr int PointX(LPARAM packed) { return static_cast<int16_t>(packed & 0xFFFF); }
inline constexpr int PointY(LPARAM packed) { return static_cast<int16_t>((packed >> 16) & 0xFFFF); }

inline constexpr HWND HWND_BROADCAST = 0xFFFFu;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_USER = 0x0400;
// The framework's command message: wParam carries the control id (low word).
inline constexpr UINT WM_MZ_COMMAND = 0xFFF10001u;
inline constexpr int CommandId(WPARAM wParam) { return static_cast<int>(wParam & 0xFFFF); }
// Registered messages are numbered from here up, like the system's.
inline constexpr UINT kFirstRegisteredMessage = 0xC000;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

}  // namespace glossa::ui

namespace glossa {
// The program's windows speak these types throughout.
using ui::BOOL;
using ui::HWND;
using ui::LPARAM;
using ui::LRESULT;
using ui::UINT;
using ui::WPARAM;
}  // namespace glossa
