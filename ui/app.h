// The application object of the UI framework and the framework's entry. Everything here is for the
// UI thread (ui/ui_thread.h); the thread that calls RunApplication is the UI thread.
#pragma once

#include "ui/win_types.h"

namespace glossa::ui {

// One per process. The entry (RunApplication) calls Init; when it returns 1 the message loop runs
// until a quit message; Done runs in every case and its result is the process's exit code.
class CMzApp {
 public:
  CMzApp();
  virtual ~CMzApp();
  CMzApp(const CMzApp&) = delete;
  CMzApp& operator=(const CMzApp&) = delete;

  virtual BOOL Init() { return 1; }
  // Runs the message loop; returns the quit code.
  virtual int Run();
  virtual int Done() { return 0; }
  // Sees every message of every loop (modal ones too) before it is dispatched; non-zero consumes it.
  virtual BOOL PreTranslateMessage(MSG* msg) { return 0; }
};

// Init, then Run if Init gave 1, then Done.
int RunApplication(CMzApp& app);

// The current application's pre-filter (0 when there is no application).
BOOL PreTranslateAppMessage(MSG* msg);

// The framework's work area (default 480 x 720 at the origin) and its numbered parameters.
void MzGetWorkArea(RECT* area);
void MzSetWorkArea(const RECT& area);
int MzGetParam(int index);
void MzSetParam(int index, int value);

}  // namespace glossa::ui
