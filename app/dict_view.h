// The base of the tab views and of the account and review dialogs.
#pragma once

#include <string>
#include <string_view>

#include "app/messages.h"
#include "ui/win_types.h"
#include "ui/window.h"

namespace glossa {

// The status line's text for a transport state of WM_NET_STATE; nullptr leaves the line as it is.
inline const char16_t* NetStateText(WPARAM state) {
  switch (state) {
    case 0:
      return u"初始化网络...";
    case 1:
    case 6:
      return u"";
    case 2:
      return u"建立连接...";
    case 3:
      return u"发送请求...";
    case 4:
      return u"接收数据...";
    case 5:
      return u"网络异常！";
    default:
      return nullptr;
  }
}

class cDictView : public ui::CMzWndEx {
 public:
  std::u16string_view GetMzClassName() const override { return u"cDictView"; }
  // WM_NET_STATE: a state other than the last one shows its text through SetStatusText. Views
  // that override this pass every message on to it.
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NET_STATE && static_cast<int>(wParam) != last_net_state_) {
      last_net_state_ = static_cast<int>(wParam);
      if (const char16_t* text = NetStateText(wParam)) SetStatusText(text);
    }
    return ui::CMzWndEx::MzDefWndProc(message, wParam, lParam);
  }
  // Shows a network state text in the view's status line; views without one ignore it.
  virtual void SetStatusText(std::u16string_view text) {}
  // Shows or hides the view.
  virtual void ShowView(bool show) { Show(show, true); }

 private:
  int last_net_state_ = -1;
};

}  // namespace glossa
