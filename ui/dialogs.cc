// Message boxes as modal windows, and the wait dialog.
#include "ui/dialogs.h"

#include <memory>

#include "ui/app.h"

namespace glossa::ui {
namespace {

DialogResponder g_responder;
std::vector<DialogRequest> g_history;

constexpr UINT kAutoCloseTimer = 1;

int Ask(DialogRequest request) {
  g_history.push_back(request);
  if (g_responder) return g_responder(request);
  MessageBoxWnd box(request);
  RECT area;
  MzGetWorkArea(&area);
  if (!box.Create(area.left, area.top, area.Width(), area.Height(), request.owner, 0, WS_POPUP)) return 0;
  return box.DoModal();
}

class WaitDlgWnd : public CMzWnd {
 public:
  std::u16string_view GetMzClassName() const override { return u"MzWaitDlg"; }
  BOOL OnInitDialog() override {
    label_.SetPos(0, GetHeight() / 2 - 30, GetWidth(), 60);
    label_.SetText(u"请稍候...");
    AddUiWin(&label_);
    return 1;
  }

 private:
  UiStatic label_;
};

std::unique_ptr<WaitDlgWnd> g_wait;

}  // namespace

void SetDialogResponder(DialogResponder responder) { g_responder = std::move(responder); }
const std::vector<DialogRequest>& DialogHistory() { return g_history; }
void ClearDialogHistory() { g_history.clear(); }

MessageBoxWnd::MessageBoxWnd(const DialogRequest& request) : request_(request) {}

BOOL MessageBoxWnd::OnInitDialog() {
  const int w = GetWidth();
  const int h = GetHeight();
  text_.SetPos(40, h / 2 - 120, w - 80, 140);
  text_.SetText(request_.text);
  AddUiWin(&text_);
  const int count = static_cast<int>(request_.buttons.size());
  for (int i = 0; i < count && i < 2; ++i) {
    const int bw = (w - 80) / count;
    buttons_[i].SetID(i + 1);
    buttons_[i].SetPos(40 + i * bw, h / 2 + 30, bw, 70);
    buttons_[i].SetText(request_.buttons[i]);
    AddUiWin(&buttons_[i]);
  }
  if (request_.auto_close_ms > 0) SetTimer(kAutoCloseTimer, request_.auto_close_ms);
  return 1;
}

void MessageBoxWnd::OnMzCommand(WPARAM wParam, LPARAM) {
  const int id = static_cast<int>(wParam & 0xFFFF);
  if (id >= 1 && id <= 2) EndModal(id);
}

void MessageBoxWnd::OnTimer(UINT id) {
  if (id == kAutoCloseTimer) {
    KillTimer(id);
    EndModal(1);
  }
}

int MzMessageBoxEx(HWND owner, std::u16string_view text, std::u16string_view title, UINT, UINT) {
  DialogRequest request;
  request.owner = owner;
  request.text = text;
  request.title = title;
  request.buttons = {u"确定"};
  Ask(request);
  return 1;
}

int MzMessageBoxV2(HWND owner, std::u16string_view text, int kind, int) {
  DialogRequest request;
  request.owner = owner;
  request.text = text;
  request.buttons =
      kind == MZ_MB_QUESTION ? std::vector<std::u16string>{u"确定", u"取消"} : std::vector<std::u16string>{u"确定"};
  const int answer = Ask(request);
  return kind == MZ_MB_QUESTION ? answer : 1;
}

int MzAutoMsgBoxEx(HWND owner, std::u16string_view text, uint32_t ms) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::kAutoClose;
  request.owner = owner;
  request.text = text;
  request.auto_close_ms = ms == 0 ? 1 : ms;
  Ask(request);
  return 1;
}

void MzBeginWaitDlg(HWND, const char16_t*, int) {
  if (g_wait) return;
  g_wait = std::make_unique<WaitDlgWnd>();
  RECT area;
  MzGetWorkArea(&area);
  g_wait->Create(area.left, area.top, area.Width(), area.Height(), 0, 0, WS_POPUP);
  g_wait->Show(true, true);
}

void MzEndWaitDlg() { g_wait.reset(); }

bool IsWaitDialogShown() { return g_wait != nullptr; }

}  // namespace glossa::ui
