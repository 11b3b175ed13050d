// The application object: start-up and shutdown.
#pragma once

#include "app/main_window.h"
#include "ui/app.h"

namespace glossa {

class CK3DictApp : public ui::CMzApp {
 public:
  // Runs the start-up steps; 1 after a complete start, 0 when another instance runs or the
  // storage is lent to a USB host.
  BOOL Init() override;
  // Saves "config" and "stat" and empties "cache" after a complete start; otherwise waits 500 ms.
  int Done() override;

  CK3DictMainWnd& main_window() { return m_mainWnd; }
  bool initialised() const { return m_initialised != 0; }

 private:
  CK3DictMainWnd m_mainWnd;
  int32_t m_initialised = 0;
};

}  // namespace glossa
