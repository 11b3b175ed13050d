// BeginWait / EndWait over the framework's wait dialog, guarded by one flag.
#include "app/wait.h"

#include "ui/dialogs.h"

namespace glossa {
namespace {
bool g_waiting = false;
}  // namespace

void BeginWait() {
  if (g_waiting) return;
  ui::MzBeginWaitDlg(0, nullptr, 1);
  g_waiting = true;
}

void EndWait() {
  if (!g_waiting) return;
  ui::MzEndWaitDlg();
  g_waiting = false;
}

}  // namespace glossa
