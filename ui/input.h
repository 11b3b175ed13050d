// Input from the display (or a test driver) delivered to windows and controls. UI thread only;
// the display server hands events over with Loop().PostTask.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/controls.h"

namespace glossa::ui {

// A pointer event at work-area coordinates. The window under the pointer at kDown receives every
// phase until kUp (as WM_LBUTTONDOWN / WM_MOUSEMOVE / WM_LBUTTONUP, posted), and so does the
// control under it (UiWin::Touch, at once). While a modal window runs, only it receives pointer input;
// a shown window that takes all input (the busy indicator) swallows it.
void DeliverPointer(TouchPhase phase, int x, int y);

// Text typed into the control with this key (UiWin::OnUserText). Unknown keys are ignored.
void DeliverText(uint32_t control_key, std::u16string_view text);

// Focus moved to (or away from) a control (UiWin::OnUserFocus).
void DeliverFocus(uint32_t control_key, bool focused);

// A link activated in the document of the control with this key (UiWin::OnUserLink); `href` as
// written in the document. Unknown keys, and hidden or unreachable controls, are ignored.
void DeliverLink(uint32_t control_key, std::u16string_view href);

// The handset's Home key: goes to the main window (the first top-level window that is not a popup).
void DeliverHomeKey();

// The user closed the program's page: WM_CLOSE to the main window.
void DeliverClose();

// The main window as defined above, or 0.
HWND MainWindowHandle();

}  // namespace glossa::ui
