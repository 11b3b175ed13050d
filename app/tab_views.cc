// The tab views' current contents.
#include "app/tab_views.h"

#include "app/messages.h"

namespace glossa {

// Stacks a 60-high heading at the top, the input box 10 pixels in from each side below it, and a
// 30-high status line along the bottom. Heading and InputTip are pure virtual here, so each
// subclass supplies its own heading and hint.
BOOL cDictInputView::OnInitDialog() {
  const int w = GetWidth();
  heading_.SetPos(0, 0, w, 60);
  heading_.SetText(Heading());
  AddUiWin(&heading_);
  input_.SetPos(10, 70, w - 20, 60);
  input_.SetTip(InputTip());
  AddUiWin(&input_);
  status_.SetPos(0, GetHeight() - 30, w, 30);
  status_.SetText(u"初始化网络...");
  AddUiWin(&status_);
  return 1;
}

void cDictInputView::SetStatusText(std::u16string_view text) {
  status_.SetText(text);
  status_.Update();
}

// Only the search command with a non-empty input box records the input as the shown word. For
// example, typing "apple" and searching makes shown_word() "apple". An empty box keeps the
// previous word, and other commands change nothing.
void cDictBkView::OnMzCommand(WPARAM wParam, LPARAM) {
  if (ui::CommandId(wParam) == kCmdBaikeSearch && !GetInputText().empty()) shown_word_ = GetInputText();
}

cDictWbView::~cDictWbView() {
  // Only a view that was set up has settings worth keeping; an aborted start writes nothing.
  if (m_hWnd != 0) WriteWordbookPrefs(prefs_);
}

// The preferences are read before anything else. The destructor writes prefs_ back only once
// m_hWnd is set, so what is saved starts from what is read here.
BOOL cDictWbView::OnInitDialog() {
  ReadWordbookPrefs(&prefs_);
  caption_.SetPos(0, 0, GetWidth(), 60);
  caption_.SetText(u"未登录单词本帐号");
  AddUiWin(&caption_);
  return 1;
}

BOOL cDictOptionView::OnInitDialog() {
  heading_.SetPos(0, 0, GetWidth(), 60);
  heading_.SetText(u"菜单");
  AddUiWin(&heading_);
  return 1;
}

BOOL cDictAccountView::OnInitDialog() {
  heading_.SetPos(0, 0, GetWidth(), 60);
  heading_.SetText(u"单词本帐号");
  AddUiWin(&heading_);
  // ID 1 is the value OnMzCommand checks to end the modal run with result 0.
  close_.SetID(1);
  close_.SetPos(GetWidth() - 110, 5, 100, 50);
  close_.SetText(u"关闭");
  AddUiWin(&close_);
  return 1;
}

void cDictAccountView::OnMzCommand(WPARAM wParam, LPARAM) {
  if (ui::CommandId(wParam) == 1) EndModal(0);
}

}  // namespace glossa
