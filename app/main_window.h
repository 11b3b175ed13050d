// The program's one top-level window: the tab bar, the five views, and the routing of the
// messages between views, worker threads and dialogs.
#pragma once

#include <string>

#include "app/dict_cd_view.h"
#include "app/tab_views.h"
#include "app/tool_bar.h"

namespace glossa {

// The tab shown now, 1..5 (1 after the main window's initialisation).
int CurrentTab();

class CK3DictMainWnd : public ui::CMzWndEx {
 public:
  static constexpr int kToolBarHeight = 70;

  std::u16string_view GetMzClassName() const override { return u"CK3DictMainWnd"; }
  BOOL OnInitDialog() override;
  LRESULT MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnShellHomeKey(UINT message, WPARAM wParam, LPARAM lParam) override;

  cToolBar& tool_bar() { return m_toolBar; }
  cDictCdView& dict_view() { return m_cdView; }
  cDictBkView& baike_view() { return m_bkView; }
  cDictFyView& translate_view() { return m_fyView; }
  cDictWbView& wordbook_view() { return m_wbView; }
  cDictOptionView& option_view() { return m_optionView; }
  cDictView* current_view() const { return m_currentView; }
  HWND account_dialog() const { return m_accountDlg; }

 private:
  void SwitchView(int tab);
  void OpenAccountDialog();
  // The update check answers with WM_UPDATE_RESULT or WM_UPDATE_FAILED.
  void StartUpdateCheck();

  cToolBar m_toolBar;
  cDictFyView m_fyView;
  cDictCdView m_cdView;
  cDictBkView m_bkView;
  cDictWbView m_wbView;
  cDictOptionView m_optionView;
  cDictView* m_currentView = nullptr;
  HWND m_accountDlg = 0;
  std::string m_updateAddress;
  int32_t m_usbNotifyMsg = -1;
};

}  // namespace glossa
