// The base of the tab views and of the account and review dialogs.
#pragma once

#include <string>
#include <string_view>

#include "ui/window.h"

namespace glossa {

class cDictView : public ui::CMzWndEx {
 public:
  std::u16string_view GetMzClassName() const override { return u"cDictView"; }
  // Shows a network state text in the view's status line; views without one ignore it.
  virtual void SetStatusText(std::u16string_view text) {}
  // Shows or hides the view.
  virtual void ShowView(bool show) { Show(show, true); }
};

}  // namespace glossa
