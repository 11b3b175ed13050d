// Window registry, dispatch, modal loops and the window-system calls.
#include "ui/window.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/platform.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/message_loop.h"
#include "ui/remote_window.h"
#include "ui/ui_thread.h"
#include "ui/win_api.h"

namespace glossa::ui {

// Handles to windows. Window objects are only touched on the UI thread; the handles, and whether
// each is a top-level window, are also read by PostMessage from any thread, hence the lock. Whether a
// window is top-level is fixed when it is created, so it is copied in here rather than read from
// the live object by other threads.
class WindowRegistry {
 public:
  // Never destroyed, like the loop: posting threads may look handles up while the process exits.
  static WindowRegistry& Get() {
    static WindowRegistry* const registry = new WindowRegistry;
    return *registry;
  }
  HWND Add(CMzWnd* window, bool top_level) {
    std::lock_guard<std::mutex> lock(mutex_);
    const HWND hwnd = next_++;
    if (next_ == HWND_BROADCAST) ++next_;
    windows_[hwnd] = Entry{window, top_level};
    order_.push_back(hwnd);
    return hwnd;
  }
  void Remove(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.erase(hwnd);
    std::erase(order_, hwnd);
  }
  CMzWnd* Find(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.window;
  }
  bool Contains(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    return windows_.contains(hwnd);
  }
  // In creation order; the objects only for the UI thread to use.
  std::vector<CMzWnd*> Windows(bool top_level_only) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<CMzWnd*> out;
    for (HWND h : order_) {
      const Entry& e = windows_[h];
      if (!top_level_only || e.top_level) out.push_back(e.window);
    }
    return out;
  }
  // Any thread.
  std::vector<HWND> TopLevelHandles() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HWND> out;
    for (HWND h : order_) {
      if (windows_[h].top_level) out.push_back(h);
    }
    return out;
  }

 private:
  struct Entry {
    CMzWnd* window = nullptr;
    bool top_level = false;
  };
  std::mutex mutex_;
  HWND next_ = 1;
  std::unordered_map<HWND, Entry> windows_;
  std::vector<HWND> order_;
};

namespace {
std::atomic<uint64_t> g_scene_version{1};
std::vector<CMzWnd*> g_modal_stack;
std::function<void()> g_display_raiser;
std::function<void(const std::string&)> g_url_opener;
std::string g_publish_scope;
std::function<void()> g_screen_needed;
}  // namespace

void SetScreenNeeded(std::function<void()> callback) {
  AssertUiThread();
  g_screen_needed = std::move(callback);
}

void SetWindowClassScope(const std::string& scope) {
  AssertUiThread();
  g_publish_scope = scope;
  SetRemoteWindowScope(scope);
}

uint64_t SceneVersion() { return g_scene_version.load(); }
// Every change of the retained state (windows and controls alike) comes through here, so the check
// also catches a control changed from another thread.
void MarkSceneChanged() {
  AssertUiThread();
  g_scene_version.fetch_add(1);
}

CMzWnd* FromHandle(HWND hwnd) {
  AssertUiThread();
  return hwnd == 0 ? nullptr : WindowRegistry::Get().Find(hwnd);
}

bool IsWindow(HWND hwnd) { return hwnd != 0 && WindowRegistry::Get().Contains(hwnd); }

std::vector<CMzWnd*> TopLevelWindows() {
  AssertUiThread();
  return WindowRegistry::Get().Windows(true);
}

std::vector<CMzWnd*> ModalWindows() {
  AssertUiThread();
  return g_modal_stack;
}

CMzWnd::CMzWnd() = default;

CMzWnd::~CMzWnd() { DestroyWindow(); }

BOOL CMzWnd::Create(int x, int y, int width, int height, HWND parent, int id, uint32_t style, uint32_t) {
  AssertUiThread();
  if (m_hWnd != 0) return 0;
  parent_ = parent;
  id_ = id;
  style_ = style;
  rect_ = RECT{x, y, x + width, y + height};
  m_hWnd = WindowRegistry::Get().Add(this, parent == 0 || (style & WS_POPUP) != 0);
  MarkSceneChanged();
  if (g_screen_needed) std::exchange(g_screen_needed, nullptr)();
  // Main windows are findable by class from other processes of the same program.
  if (parent == 0 && (style & WS_POPUP) == 0 && !g_publish_scope.empty()) {
    const HWND self = m_hWnd;
    PublishWindowClass(g_publish_scope, GetMzClassName(), [self] {
      if (CMzWnd* w = FromHandle(self)) {
        w->Show(true, true);
        w->SetForegroundWindow();
      }
    });
  }
  if (!OnInitDialog()) {
    DestroyWindow();
    return 0;
  }
  return 1;
}

void CMzWnd::DestroyWindow() {
  if (m_hWnd == 0) return;
  AssertUiThread();
  if (modal_depth_ > 0) EndModal(0);
  Loop().KillTimers(m_hWnd);
  WindowRegistry::Get().Remove(m_hWnd);
  m_hWnd = 0;
  visible_ = false;
  MarkSceneChanged();
}

LRESULT CMzWnd::MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MZ_COMMAND:
      OnMzCommand(wParam, lParam);
      break;
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(PointX(lParam), PointY(lParam));
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(PointX(lParam), PointY(lParam));
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(PointX(lParam), PointY(lParam));
      break;
    case WM_DESTROY:
      DestroyWindow();
      break;
    default:
      break;
  }
  return 0;
}

LRESULT CMzWndEx::MzDefWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MZ_SHELL_HOMEKEY) {
    OnShellHomeKey(message, wParam, lParam);
    return 0;
  }
  return CMzWnd::MzDefWndProc(message, wParam, lParam);
}

void CMzWndEx::AnimateWindow(int, bool show) { Show(show, true); }

RECT CMzWnd::GetScreenRect() const {
  RECT r = rect_;
  for (CMzWnd* p = FromHandle(parent_); p != nullptr && (style_ & WS_POPUP) == 0; p = FromHandle(p->parent_)) {
    r.left += p->rect_.left;
    r.right += p->rect_.left;
    r.top += p->rect_.top;
    r.bottom += p->rect_.top;
    if ((p->style_ & WS_POPUP) != 0) break;
  }
  return r;
}

void CMzWnd::MoveWindow(int x, int y, int width, int height) {
  AssertUiThread();
  rect_ = RECT{x, y, x + width, y + height};
  MarkSceneChanged();
}

namespace {
void TellControlsHidden(const CMzWnd& window) {
  for (UiWin* c : window.Controls()) c->OnHidden();
  for (const CMzWnd* child : window.Children()) TellControlsHidden(*child);
}
}  // namespace

void CMzWnd::Show(bool show, bool) {
  AssertUiThread();
  if (visible_ != show) {
    visible_ = show;
    if (!show) TellControlsHidden(*this);
    MarkSceneChanged();
  }
}

bool CMzWnd::IsShownOnScreen() const {
  if (!visible_ || m_hWnd == 0) return false;
  if ((style_ & WS_POPUP) != 0) return true;
  const CMzWnd* parent = FromHandle(parent_);
  return parent == nullptr || parent->IsShownOnScreen();
}

void CMzWnd::SetWindowText(std::u16string_view text) {
  AssertUiThread();
  title_ = text;
  MarkSceneChanged();
}

void CMzWnd::AddUiWin(UiWin* control) {
  AssertUiThread();
  if (std::find(controls_.begin(), controls_.end(), control) != controls_.end()) return;
  control->owner_ = this;
  controls_.push_back(control);
  MarkSceneChanged();
}

void CMzWnd::RemoveUiWin(UiWin* control) {
  AssertUiThread();
  control->StopTimer();  // it runs on this window's loop
  std::erase(controls_, control);
  control->owner_ = nullptr;
  MarkSceneChanged();
}

std::vector<CMzWnd*> CMzWnd::Children() const {
  AssertUiThread();
  std::vector<CMzWnd*> out;
  for (CMzWnd* w : WindowRegistry::Get().Windows(false)) {
    if (w->parent_ == m_hWnd && (w->style_ & WS_POPUP) == 0) out.push_back(w);
  }
  return out;
}

void CMzWnd::Invalidate() { MarkSceneChanged(); }

void CMzWnd::SetTimer(UINT id, uint32_t interval_ms) {
  if (m_hWnd != 0) Loop().SetTimer(m_hWnd, id, interval_ms);
}

void CMzWnd::KillTimer(UINT id) {
  if (m_hWnd != 0) Loop().KillTimer(m_hWnd, id);
}

int CMzWnd::DoModal() {
  AssertUiThread();
  if (m_hWnd == 0) return 0;
  const MessageLoop::RunScope scope(Loop());
  modal_ended_ = false;
  modal_result_ = 0;
  ++modal_depth_;
  g_modal_stack.push_back(this);
  Show(true, true);
  MSG msg;
  const HWND self = m_hWnd;
  while (!modal_ended_) {
    if (!Loop().GetMessage(&msg)) {
      // The outer loop must see the quit as well (a stalled loop tells every loop so by itself).
      if (static_cast<int>(msg.wParam) != MessageLoop::kStalledExitCode) Loop().Quit(static_cast<int>(msg.wParam));
      break;
    }
    if (!PreTranslateAppMessage(&msg)) DispatchMessage(msg);
    if (!IsWindow(self)) break;
  }
  std::erase(g_modal_stack, this);
  if (IsWindow(self)) {
    --modal_depth_;
    Show(false, true);
  }
  MarkSceneChanged();
  return modal_result_;
}

void CMzWnd::EndModal(int result) {
  AssertUiThread();
  modal_result_ = result;
  modal_ended_ = true;
  if (modal_depth_ > 0 && m_hWnd == 0) --modal_depth_;
  // The modal loop may be inside GetMessage (EndModal can run from a task); a message returns it.
  MSG wake;
  wake.message = WM_NULL;
  Loop().Post(wake);
}

bool CMzWnd::SetForegroundWindow() {
  AssertUiThread();
  if (m_hWnd == 0) return false;
  if (g_display_raiser) g_display_raiser();
  MarkSceneChanged();
  return true;
}

void DispatchMessage(const MSG& msg) {
  AssertUiThread();
  if (msg.message == WM_QUIT) return;
  CMzWnd* window = FromHandle(msg.hwnd);
  if (window == nullptr) return;
  // Controls' timers run on their window's and go to the control, never to the window.
  if (msg.message == WM_TIMER && (msg.wParam & kControlTimerBase) != 0) {
    UiWin* control = ControlFromKey(static_cast<uint32_t>(msg.wParam & ~kControlTimerBase));
    if (control != nullptr && control->GetParentWindow() == window) control->TimerFired();
    return;
  }
  window->MzDefWndProc(msg.message, msg.wParam, msg.lParam);
}

// --- Window-system calls ----------------------------------------------------------------------

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessage(hwnd, message, wParam, lParam, nullptr);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> payload) {
  MSG msg;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.payload = std::move(payload);
  if (hwnd == HWND_BROADCAST) {
    // Only handles are taken here; each copy is delivered on the UI thread, and one whose window
    // is gone by then is dropped. The copies share the payload.
    for (HWND h : WindowRegistry::Get().TopLevelHandles()) {
      msg.hwnd = h;
      Loop().Post(msg);
    }
    return true;
  }
  if (!IsWindow(hwnd)) return false;
  msg.hwnd = hwnd;
  Loop().Post(msg);
  return true;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  AssertUiThread();
  CMzWnd* window = FromHandle(hwnd);
  return window == nullptr ? 0 : window->MzDefWndProc(message, wParam, lParam);
}

void PostQuitMessage(int exit_code) { Loop().Quit(exit_code); }

UINT RegisterWindowMessage(std::u16string_view name) {
  // Any thread, and never destroyed: a worker may register its message while the process exits.
  struct Names {
    std::mutex mutex;
    std::map<std::u16string, UINT, std::less<>> numbers;
  };
  static Names* const names = new Names;
  std::lock_guard<std::mutex> lock(names->mutex);
  const auto it = names->numbers.find(name);
  if (it != names->numbers.end()) return it->second;
  const UINT number = kFirstRegisteredMessage + static_cast<UINT>(names->numbers.size());
  names->numbers.emplace(std::u16string(name), number);
  return number;
}

HWND FindWindow(std::u16string_view class_name) {
  AssertUiThread();
  for (CMzWnd* w : TopLevelWindows()) {
    if (w->GetMzClassName() == class_name) return w->m_hWnd;
  }
  return FindRemoteWindow(class_name);
}

bool ShowWindow(HWND hwnd, int command) {
  AssertUiThread();
  if (hwnd >= kFirstRemoteHandle) return command == SW_SHOW && ShowRemoteWindow(hwnd);
  CMzWnd* window = FromHandle(hwnd);
  if (window == nullptr) return false;
  window->Show(command != SW_HIDE, true);
  return true;
}

bool IsWindowVisible(HWND hwnd) {
  AssertUiThread();
  const CMzWnd* window = hwnd >= kFirstRemoteHandle ? nullptr : FromHandle(hwnd);
  return window != nullptr && window->IsVisible();
}

bool SetForegroundWindow(HWND hwnd) {
  AssertUiThread();
  if (hwnd >= kFirstRemoteHandle) return ShowRemoteWindow(hwnd);
  CMzWnd* window = FromHandle(hwnd);
  return window != nullptr && window->SetForegroundWindow();
}

void SetDisplayRaiser(std::function<void()> raise) {
  AssertUiThread();
  g_display_raiser = std::move(raise);
}

void OpenExternalUrl(const std::string& url) {
  AssertUiThread();
  if (g_url_opener) {
    g_url_opener(url);
  } else {
    OutputDebugString("external browser: " + url + "\n");
  }
}

void SetExternalUrlOpener(std::function<void(const std::string&)> opener) {
  AssertUiThread();
  g_url_opener = std::move(opener);
}

}  // namespace glossa::ui
