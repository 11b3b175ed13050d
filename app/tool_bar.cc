// Layout and behaviour of the tab bar.
#include "app/tool_bar.h"

#include "app/messages.h"
#include "ui/win_api.h"

namespace glossa {
namespace {

// There is one entry per button. The null last entry makes that button show the menu images
// instead of text.
constexpr const char16_t* kTexts[cToolBar::kButtons] = {u"词典", u"百科", u"翻译", u"单词本", nullptr};
constexpr int kMenuImage = 111;
constexpr int kMenuImagePressed = 135;
constexpr int kSeparatorImage = 136;
constexpr int kSeparatorWidth = 2;
constexpr uint32_t kThemeColour22 = 22;  // the theme's pressed-text colour slot

}  // namespace

BOOL cToolBar::OnInitDialog() {
  const ui::RECT client{0, 0, GetWidth(), GetHeight()};
  bar_.SetID(kIdToolbarText);
  bar_.SetPos(client.left, client.top, client.Width(), client.Height());
  AddUiWin(&bar_);
  // Each button gets an equal slice of the width, and integer division drops the remainder. For
  // example, 480 gives 96 each, while 482 leaves 2 pixels unused at the right.
  const int w = client.Width() / kButtons;
  for (int k = 0; k < kButtons; ++k) {
    ui::UiButton_Image& b = buttons_[k];
    b.SetID(kIdTabDict + k);
    b.SetPos(client.left + k * w, client.top, w, client.Height());
    b.SetHighlight(false);
    b.SetButtonMode(1);
    b.SetTextColor_Pressed(kThemeColour22);
    if (kTexts[k] != nullptr) {
      b.SetText(kTexts[k]);
    } else {
      b.SetImages(kMenuImage, kMenuImagePressed);
    }
    AddUiWin(&b);
  }
  // Each of the kButtons - 1 separators is placed at the left edge of buttons 1 to 4, two pixels
  // wide.
  for (int k = 1; k < kButtons; ++k) {
    ui::UiPicture2& s = separators_[k - 1];
    s.SetImage(kSeparatorImage);
    s.SetPos(client.left + k * w, client.top, kSeparatorWidth, client.Height());
    AddUiWin(&s);
  }
  // The first tab starts pressed, matching view number 1.
  buttons_[0].SetPressed(true);
  return 1;
}

void cToolBar::OnMzCommand(WPARAM wParam, LPARAM) {
  const int id = ui::CommandId(wParam);
  if (id >= kIdTabDict && id <= kIdTabMenu) {
    for (int k = 0; k < kButtons; ++k) buttons_[k].SetPressed(kIdTabDict + k == id);
    // The view number is one-based: kIdTabDict posts 1 and kIdTabMenu posts 5.
    ui::PostMessage(GetParent(), WM_SWITCH_VIEW, static_cast<WPARAM>(id - kIdTabDict + 1), 0);
  }
  // This runs for every command, including ids outside the tab range.
  Invalidate();
}

}  // namespace glossa
