// Main window initialisation, view switching and message routing.
#include "app/main_window.h"

#include <iterator>
#include <memory>

#include "app/messages.h"
#include "app/usb_storage.h"
#include "app/wait.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "ui/win_api.h"

namespace glossa {
namespace {
int g_current_tab = 1;
}  // namespace

int CurrentTab() { return g_current_tab; }

BOOL CK3DictMainWnd::OnInitDialog() {
  if (!CMzWndEx::OnInitDialog()) return 0;
  SetWindowText(u"Vexil词典");
  m_usbNotifyMsg = UsbNotifyRegister();
  // The network client starts here, with host slots 0-2 set to the dictionary, translation and
  // portal services, once the online features exist.
  const int width = GetWidth();
  const int height = GetHeight();
  m_toolBar.Create(0, height - kToolBarHeight, width, kToolBarHeight, m_hWnd);
  // The wordbook store opens here and is handed to the views, with the wordbook.
  const int view_height = height - kToolBarHeight;
  m_cdView.Create(0, 0, width, view_height, m_hWnd);
  m_bkView.Create(0, 0, width, view_height, m_hWnd);
  m_fyView.Create(0, 0, width, view_height, m_hWnd);
  m_wbView.Create(0, 0, width, view_height, m_hWnd);
  m_optionView.Create(0, 0, width, view_height, m_hWnd);
  m_toolBar.Show(true, true);
  m_bkView.ShowView(false);
  m_fyView.ShowView(false);
  m_optionView.ShowView(false);
  m_wbView.ShowView(false);
  m_cdView.ShowView(true);
  g_current_tab = 1;
  m_currentView = &m_cdView;
  return 1;
}

LRESULT CK3DictMainWnd::MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_usbNotifyMsg != -1 && message == static_cast<UINT>(m_usbNotifyMsg)) {
    if (wParam == 0) ui::PostQuitMessage(0);  // the storage was just lent to a USB host
  } else {
    switch (message) {
      case ui::WM_CLOSE:
        ui::PostQuitMessage(0);
        break;
      case WM_NET_STATE:
        if (m_currentView != nullptr) ui::PostMessage(m_currentView->m_hWnd, WM_NET_STATE, wParam, 0);
        break;
      case WM_UPDATE_RESULT:
        EndWait();
        SendUpdateAnswer(m_hWnd, wParam == 0, wParam == 0 ? m_updateAddress : std::string());
        break;
      case WM_UPDATE_ANSWER: {
        const UpdateAnswerMessage answer = DecodeUpdateAnswer(wParam, lParam);
        if (answer.newer) {
          if (ui::MzMessageBoxV2(m_hWnd, u"发现新版本，是否立即下载？", ui::MZ_MB_QUESTION, 1) == 1 &&
              !answer.address.empty()) {
            ui::OpenExternalUrl(std::string(answer.address));
          }
        } else {
          ui::MzMessageBoxV2(m_hWnd, u"未发现新版本", ui::MZ_MB_INFORMATION, 1);
        }
        break;
      }
      case WM_UPDATE_FAILED:
        EndWait();
        ui::MzMessageBoxV2(m_hWnd, wParam != 0 ? u"数据通信错误，请稍后再试!" : u"网络连接异常，请稍后再试!",
                           ui::MZ_MB_INFORMATION, 1);
        break;
      case WM_CHECK_UPDATE:
        BeginWait();
        StartUpdateCheck();
        break;
      case WM_SWITCH_VIEW:
        SwitchView(static_cast<int>(wParam));
        break;
      case WM_SHOW_WORD_IN_DICT:
        m_cdView.SetInputText(m_wbView.current_word);
        m_wbView.ShowView(false);
        m_cdView.ShowView(true);
        ui::PostMessage(m_cdView.m_hWnd, ui::WM_MZ_COMMAND, kCmdDictSearch, 0);
        ui::SendMessage(m_toolBar.m_hWnd, ui::WM_MZ_COMMAND, kIdTabDict, 0);
        break;
      case WM_WORDBOOK_REFRESH:
        // The account's user name comes from the wordbook store once accounts exist.
        m_wbView.SetAccountCaption(u"未登录单词本帐号");
        break;
      case WM_WORDBOOK_DIRTY:
        m_wbView.dirty = true;
        break;
      case WM_CLEAR_WORDBOOK:
        BeginWait();
        // The wordbook store deletes every word here.
        m_wbView.dirty = true;
        EndWait();
        break;
      case WM_OPEN_ACCOUNT:
        OpenAccountDialog();
        break;
      default:
        break;
    }
  }
  return CMzWndEx::MzDefWndProc(message, wParam, lParam);
}

namespace {

// The dictionary and the encyclopedia look up the same words: a word typed in the one being left
// is carried into the other, which searches for it unless it shows that word already.
template <typename From, typename To>
void CarryWord(From& from, To& to, int search_command) {
  const std::u16string word = from.GetInputText();
  if (word.empty() || word == to.GetInputText()) return;
  to.SetInputText(word);
  if (word != to.shown_word()) ui::PostMessage(to.m_hWnd, ui::WM_MZ_COMMAND, search_command, 0);
}

}  // namespace

void CK3DictMainWnd::SwitchView(int tab) {
  struct Tab {
    cDictView* view;
    bool has_status_line;  // network states go to the last such view shown
  };
  const Tab tabs[] = {
      {&m_cdView, true}, {&m_bkView, true}, {&m_fyView, true}, {&m_wbView, false}, {&m_optionView, false},
  };
  const int previous = g_current_tab;
  g_current_tab = tab;
  if (tab >= 1 && tab <= static_cast<int>(std::size(tabs))) {
    const Tab& shown = tabs[tab - 1];
    for (const Tab& other : tabs) {
      if (other.view != shown.view) other.view->ShowView(false);
    }
    shown.view->ShowView(true);
    if (shown.has_status_line) m_currentView = shown.view;
    if (tab == 1 && previous == 2) CarryWord(m_bkView, m_cdView, kCmdDictSearch);
    if (tab == 2 && previous == 1) CarryWord(m_cdView, m_bkView, kCmdBaikeSearch);
  }
  Invalidate();
}

void CK3DictMainWnd::OpenAccountDialog() {
  auto dialog = std::make_unique<cDictAccountView>();
  ui::RECT area;
  ui::MzGetWorkArea(&area);
  dialog->Create(area.left, area.top, area.Width(), area.Height(), m_hWnd, 0, ui::WS_POPUP);
  m_accountDlg = dialog->m_hWnd;
  dialog->SetAnimateType_Show(1);
  dialog->SetAnimateType_Hide(2);
  dialog->DoModal();
  dialog->DestroyWindow();
  m_accountDlg = 0;
}

void CK3DictMainWnd::StartUpdateCheck() {
  // Without the network client the check cannot reach the server: it fails as a connection error.
  ui::PostMessage(m_hWnd, WM_UPDATE_FAILED, 0, 0);
}

void CK3DictMainWnd::OnShellHomeKey(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_accountDlg != 0) ui::SendMessage(m_accountDlg, ui::WM_DESTROY, 0, 0);
  ui::PostQuitMessage(0);
  CMzWndEx::OnShellHomeKey(message, wParam, lParam);
}

}  // namespace glossa
