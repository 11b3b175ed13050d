// The child window in which the views show result pages: it holds one document (an HTML text or a
// program-folder file) in a browser control, reports online pages to its view, turns "app:" links
// into WM_LINK messages to its view and scrolls by finger gestures: a drag on the page scrolls it
// (the framework keeps every phase of the touch with the window it began in), and a fast release
// glides on. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/messages.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace glossa {

// The question asked before a web link leaves the program.
inline constexpr char16_t kExternalLinkQuestion[] = u"确定使用外部浏览器程序打开此链接?";

class BrowserHost : public ui::CMzWndEx {
 public:
  BrowserHost();

  // Creates the host as a child of `parent` with the browser control filling it; when a start
  // address was set, shows it. Returns 1 when the control is in place, 0 otherwise.
  BOOL CreateChildWindow(int x, int y, int width, int height, HWND parent);
  BOOL OnInitDialog() override;
  // Shows `address` once the window is created ("" shows nothing).
  void SetStartAddress(std::u16string_view address) {
    start_address_ = address;
    navigate_on_create_ = true;
  }

  // Shows a file of the program folder (an absolute path inside ProgramFolder()) or keeps an
  // http(s) address. Returns 1 when an address was given and the control exists; 0 otherwise,
  // also for a path outside the program folder, which is never shown.
  BOOL Navigate(std::u16string_view address);
  // Starts an empty HTML document that WriteHtml then fills.
  void BeginDocument();
  // Applies the phonetic-symbol images to `text` and adds it to the open document.
  void WriteHtml(std::u16string_view text);
  // `bytes` is NUL-terminated UTF-8 (null does nothing).
  void WriteUtf8Html(const char* bytes);
  // Shows and removes the page waiting in SharedResultPages().pending_page, if any.
  void ShowPendingOnlinePage();
  void ScrollBy(int dy);

  // The link dispatch of an activated address. Returns true when the navigation is cancelled (one
  // of the seven markers was found and handled), false when the address carries none.
  bool DispatchLink(std::u16string_view url);

  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT id) override;

  const ui::UiBrowser& browser() const { return browser_; }
  bool gestures_enabled = true;
  // 1 after a touch gesture began, 0 once it panned: web links are only followed on a tap.
  int tap = 1;
  // Whether a finger is down on the page.
  bool dragging() const { return dragging_; }

 private:
  void OnResultPage(const char* page, bool encyclopedia);
  void OnFrameLink(std::u16string_view href);
  void StartGlide(int delta);
  void Gesture(UINT message, int x, int y);

  ui::UiBrowser browser_;
  std::u16string start_address_;
  bool navigate_on_create_ = false;
  bool document_open_ = false;

  // Glide after a flick.
  double glide_v_ = 0;
  double glide_step_ = 0;
  int glide_count_ = 0;

  // Gesture recognition from the pointer messages.
  bool dragging_ = false;
  int down_x_ = 0;
  int down_y_ = 0;
  int last_y_ = 0;
  int last_delta_ = 0;  // the vertical movement of the latest move, in scroll direction
  bool panned_ = false;
  uint32_t last_move_ms_ = 0;
};

}  // namespace glossa
