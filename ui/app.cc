// The application object, its loop, the work area and the framework parameters.
#include "ui/app.h"

#include <map>

#include "ui/message_loop.h"
#include "ui/ui_thread.h"
#include "ui/window.h"

namespace glossa::ui {
namespace {
// The one registered application, set by each constructor and cleared only by the destructor of
// the object registered, so a later CMzApp replaces an earlier one.
CMzApp* g_app = nullptr;
RECT g_work_area{0, 0, 480, 720};
// An index never set reads as 0 through MzGetParam.
std::map<int, int> g_params;
}  // namespace

CMzApp::CMzApp() { g_app = this; }

CMzApp::~CMzApp() {
  if (g_app == this) g_app = nullptr;
}

int CMzApp::Run() {
  AssertUiThread();
  const MessageLoop::RunScope scope(Loop());
  MSG msg;
  // When GetMessage returns false, msg is taken to hold the quit message, and its wParam becomes
  // Run's result.
  while (Loop().GetMessage(&msg)) {
    if (!PreTranslateMessage(&msg)) DispatchMessage(msg);
  }
  return static_cast<int>(msg.wParam);
}

int RunApplication(CMzApp& app) {
  AssertUiThread();
  // Run's result is discarded; the exit code always comes from Done.
  if (app.Init()) app.Run();
  return app.Done();
}

BOOL PreTranslateAppMessage(MSG* msg) {
  AssertUiThread();
  return g_app == nullptr ? 0 : g_app->PreTranslateMessage(msg);
}

void MzGetWorkArea(RECT* area) {
  AssertUiThread();
  *area = g_work_area;
}
void MzSetWorkArea(const RECT& area) {
  AssertUiThread();
  g_work_area = area;
}
int MzGetParam(int index) {
  AssertUiThread();
  const auto it = g_params.find(index);
  return it == g_params.end() ? 0 : it->second;
}
void MzSetParam(int index, int value) {
  AssertUiThread();
  g_params[index] = value;
}

}  // namespace glossa::ui
