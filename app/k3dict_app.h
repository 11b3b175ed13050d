// The application object: start-up, shutdown and the drag-scroll message pre-filter.
#pragma once

#include "app/main_window.h"
#include "ui/app.h"

namespace glossa {

// Drag scrolling of the result pages: the browser host sets `active` while a touch gesture runs.
struct DragScrollState {
  bool active = false;
  int last_y = 0;
  int last_delta = 0;
};
DragScrollState& DragScroll();

class CK3DictApp : public ui::CMzApp {
 public:
  // Runs the start-up steps; 1 after a complete start, 0 when another instance runs or the
  // storage is lent to a USB host.
  BOOL Init() override;
  // Saves "config" and "stat" and empties "cache" after a complete start; otherwise waits 500 ms.
  int Done() override;
  BOOL PreTranslateMessage(ui::MSG* msg) override;

  CK3DictMainWnd& main_window() { return m_mainWnd; }
  bool initialised() const { return m_initialised != 0; }

 private:
  CK3DictMainWnd m_mainWnd;
  int32_t m_initialised = 0;
};

}  // namespace glossa
