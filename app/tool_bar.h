// The tab bar at the bottom of the main window: four text tabs and the menu button.
#pragma once

#include "ui/controls.h"
#include "ui/window.h"

namespace glossa {

class cToolBar : public ui::CMzWndEx {
 public:
  static constexpr int kButtons = 5;

  std::u16string_view GetMzClassName() const override { return u"cToolBar"; }
  BOOL OnInitDialog() override;
  // 203..207 select their tab: that button pressed, the others not, WM_SWITCH_VIEW to the parent.
  void OnMzCommand(WPARAM wParam, LPARAM lParam) override;

  const ui::UiButton_Image& button(int k) const { return buttons_[k]; }

 private:
  ui::UiToolbar_Text bar_;
  ui::UiButton_Image buttons_[kButtons];
  ui::UiPicture2 separators_[kButtons - 1];
};

}  // namespace glossa
