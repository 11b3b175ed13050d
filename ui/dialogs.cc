// Message boxes as modal windows, and the wait dialog.
#include "ui/dialogs.h"

#include <algorithm>
#include <memory>

#include "ui/app.h"

namespace glossa::ui {
namespace {

DialogResponder g_responder;
std::vector<DialogRequest> g_history;

constexpr UINT kAutoCloseTimer = 1;

// Runs `window` modally over the whole work area.
int RunModal(CMzWnd& window, HWND owner) {
  // RunModal returns 0 when the window cannot be created; otherwise DoModal's result is the value
  // the window passes to EndModal.
  RECT area;
  MzGetWorkArea(&area);
  if (!window.Create(area.left, area.top, area.Width(), area.Height(), owner, 0, WS_POPUP)) return 0;
  return window.DoModal();
}

// The request is recorded before it is answered, so DialogHistory holds every box, whether the
// responder or a real window answers it; the box window lives only for this call.
int Ask(DialogRequest request) {
  g_history.push_back(request);
  if (g_responder) return g_responder(request);
  MessageBoxWnd box(request);
  return RunModal(box, request.owner);
}

constexpr int kMenuWidth = 300;
constexpr int kMenuRowHeight = 64;

class WaitDlgWnd : public CMzWnd {
 public:
  std::u16string_view GetMzClassName() const override { return u"MzWaitDlg"; }
  const char* Role() const override { return "busy"; }
  bool TakesAllInput() const override { return true; }
  // The label is a 60-pixel-high row centred on the window's vertical middle, spanning its full
  // width.
  BOOL OnInitDialog() override {
    label_.SetPos(0, GetHeight() / 2 - 30, GetWidth(), 60);
    label_.SetText(u"请稍候...");
    AddUiWin(&label_);
    return 1;
  }

 private:
  UiStatic label_;
};

// At most one wait dialog exists at a time; whether this pointer is set is what IsWaitDialogShown
// reports, and resetting it destroys the window.
std::unique_ptr<WaitDlgWnd> g_wait;

}  // namespace

void SetDialogResponder(DialogResponder responder) { g_responder = std::move(responder); }
const std::vector<DialogRequest>& DialogHistory() { return g_history; }
void ClearDialogHistory() { g_history.clear(); }

MessageBoxWnd::MessageBoxWnd(const DialogRequest& request) : request_(request) {}

BOOL MessageBoxWnd::OnInitDialog() {
  const int w = GetWidth();
  const int h = GetHeight();
  const int count = static_cast<int>(request_.buttons.size());
  // Up to three buttons share one row; more stand one under the other.
  const int rows = count <= 3 ? 1 : count;
  constexpr int kButtonHeight = 70;
  const int title_height = request_.title.empty() ? 0 : 56;
  // The block is centred near the middle, shifted up for a title and for stacked buttons: with h
  // 800, a title and two buttons, top is 400 - 120 - 56 = 224, so the text starts at 280 and the
  // buttons at 430. Five buttons stack, which moves top up by a further 4 * 70 / 2 = 140.
  const int top = h / 2 - 120 - title_height - (rows - 1) * kButtonHeight / 2;
  if (title_height > 0) {
    title_.SetPos(40, top, w - 80, title_height);
    title_.SetText(request_.title);
    AddUiWin(&title_);
  }
  text_.SetPos(40, top + title_height, w - 80, 140);
  text_.SetText(request_.text);
  AddUiWin(&text_);
  const int buttons_top = top + title_height + 150;
  for (int i = 0; i < count; ++i) {
    auto button = std::make_unique<UiButton>();
    // Ids start at 1, so a button's command id is also its answer.
    button->SetID(i + 1);
    if (rows == 1) {
      // Buttons in a row split the width evenly by integer division: w 480 with three buttons
      // gives 133 pixels each, and the one leftover pixel stays empty.
      const int bw = (w - 80) / count;
      button->SetPos(40 + i * bw, buttons_top, bw, kButtonHeight);
    } else {
      button->SetPos(40, buttons_top + i * kButtonHeight, w - 80, kButtonHeight);
    }
    button->SetText(request_.buttons[static_cast<size_t>(i)]);
    AddUiWin(button.get());
    // buttons_ owns the buttons and keeps them alive for as long as the window refers to them.
    buttons_.push_back(std::move(button));
  }
  if (request_.auto_close_ms > 0) SetTimer(kAutoCloseTimer, request_.auto_close_ms);
  return 1;
}

void MessageBoxWnd::OnMzCommand(WPARAM wParam, LPARAM) {
  const int id = CommandId(wParam);
  // Commands from anything other than this box's buttons do not close it.
  if (id >= 1 && id <= static_cast<int>(buttons_.size())) EndModal(id);
}

void MessageBoxWnd::OnLButtonUp(int, int) {
  if (buttons_.empty()) EndModal(1);
}

void MessageBoxWnd::OnTimer(UINT id) {
  if (id == kAutoCloseTimer) {
    // The timer is killed before the box ends so that it does not fire again.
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
  // Whatever Ask answers, this box reports 1.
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
  // Only a question passes its answer through; every other kind reports 1.
  return kind == MZ_MB_QUESTION ? answer : 1;
}

int MzAutoMsgBoxEx(HWND owner, std::u16string_view text, uint32_t ms) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::kAutoClose;
  request.owner = owner;
  request.text = text;
  // OnInitDialog starts the close timer only for a positive time, so a time of 0 becomes 1 ms to
  // keep the box closing by itself.
  request.auto_close_ms = ms == 0 ? 1 : ms;
  Ask(request);
  return 1;
}

int MzMessageBoxButtons(HWND owner, std::u16string_view text, std::u16string_view title,
                        std::vector<std::u16string> buttons) {
  DialogRequest request;
  request.owner = owner;
  request.text = text;
  request.title = title;
  request.buttons = std::move(buttons);
  return Ask(request);
}

PopupMenuWnd::PopupMenuWnd(std::vector<MenuItem> items, int x, int y) : x_(x), y_(y) {
  menu_.SetItems(std::move(items));
}

BOOL PopupMenuWnd::OnInitDialog() {
  const int height = static_cast<int>(menu_.Items().size()) * kMenuRowHeight;
  const int width = std::min(kMenuWidth, GetWidth());
  // The menu is pushed back inside the window: with 480 by 800, four 64-pixel rows (height 256)
  // and a request at (400, 700), it lands at (180, 544).
  const int x = std::clamp(x_, 0, std::max(0, GetWidth() - width));
  const int y = std::clamp(y_, 0, std::max(0, GetHeight() - height));
  menu_.SetRowHeight(kMenuRowHeight);
  menu_.SetPos(x, y, width, height);
  AddUiWin(&menu_);
  return 1;
}

// The whole wParam is the answer, since the menu's command carries the chosen item's id.
void PopupMenuWnd::OnMzCommand(WPARAM wParam, LPARAM) { EndModal(static_cast<int>(wParam)); }

void PopupMenuWnd::OnLButtonUp(int x, int y) {
  // A tap outside the menu dismisses it with 0.
  if (!menu_.GetRect().Contains(x, y)) EndModal(0);
}

int MzPopupMenu(HWND owner, const std::vector<MenuItem>& items, int x, int y) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::kMenu;
  request.owner = owner;
  for (const MenuItem& item : items) request.buttons.push_back(item.text);
  // The request is recorded here rather than through Ask, because a responder answers with a
  // position while the window answers with an id.
  g_history.push_back(request);
  if (g_responder) {
    const int answer = g_responder(request);
    // A position outside 1..count, or one naming a disabled item, gives 0; any other position is
    // mapped to that item's id.
    if (answer < 1 || answer > static_cast<int>(items.size())) return 0;
    const MenuItem& item = items[static_cast<size_t>(answer - 1)];
    return item.enabled ? item.id : 0;
  }
  PopupMenuWnd menu(items, x, y);
  return RunModal(menu, owner);
}

void MzBeginWaitDlg(HWND, const char16_t*, int) {
  // A second call while the dialog is shown does nothing; the label text is always the fixed one.
  if (g_wait) return;
  g_wait = std::make_unique<WaitDlgWnd>();
  RECT area;
  MzGetWorkArea(&area);
  // The dialog has no owner and runs no modal loop, so the caller continues while it is shown.
  g_wait->Create(area.left, area.top, area.Width(), area.Height(), 0, 0, WS_POPUP);
  g_wait->Show(true, true);
}

void MzEndWaitDlg() { g_wait.reset(); }

bool IsWaitDialogShown() { return g_wait != nullptr; }

}  // namespace glossa::ui
