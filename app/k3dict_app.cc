// Start-up and shutdown of the program, in the order the handset program kept.
#include "app/k3dict_app.h"

#include <chrono>
#include <thread>

#include "app/app_globals.h"
#include "app/settings_records.h"
#include "app/usb_storage.h"
#include "app/wait.h"
#include "device/device_identity.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/named_mutex.h"
#include "ui/dialogs.h"
#include "ui/win_api.h"

namespace glossa {
namespace {

constexpr int kAnimationShow = 13;

// The folder of downloaded pages and images; emptied when the program ends.
std::string CacheFolder() { return ProgramFolder() + "cache"; }

}  // namespace

BOOL CK3DictApp::Init() {
  // 1-2. One instance per program folder: a second start shows the first and ends.
  if (CreateNamedMutex(ProgramFolder(), "LxDictMutex") == NamedMutexResult::kAlreadyExists) {
    const ui::HWND running = ui::FindWindow(u"CK3DictMainWnd");
    if (running != 0) {
      if (!ui::IsWindowVisible(running)) ui::ShowWindow(running, ui::SW_SHOW);
      ui::SetForegroundWindow(running);
    }
    m_initialised = 0;
    ui::PostQuitMessage(0);
    return 0;
  }
  // 3. The program's files are out of reach while the storage is lent to a USB host.
  if (UsbStorageQuery() == 0) {
    ui::MzMessageBoxEx(0, u"该程序不能在U盘模式下运行，请先断开USB连接", u"", 0, 0);
    m_initialised = 0;
    ui::PostQuitMessage(0);
    return 0;
  }
  // 4-5. COM and the common controls need no set-up here.
  BeginWait();
  // 7. ProgramFolder was fixed before the application object ran (see main). A save cut short by a
  // kill leaves its temporary file behind; the folder is ours alone now, so such leftovers go.
  RemoveStaleTempFiles(ProgramFolder());
  ReadAppConfig(&TheAppConfig());
  ReadUsageStats(&TheUsageStats());
  ReadDeviceIdentity();
  EnsureFolder(CacheFolder());
  ui::RECT area;
  ui::MzGetWorkArea(&area);
  m_mainWnd.Create(area.left, area.top, area.Width(), area.Height(), 0, 0, 0, 0);
  m_mainWnd.dict_view().dictionary().Open(ProgramFolder() + "lxdict.lxd");
  m_mainWnd.dict_view().history().Load(HistoryFilePath());
  IncrementCounter(&UsageStats::AppLaunch);
  EndWait();
  if (ui::MzGetParam(1) == 1) m_mainWnd.AnimateWindow(kAnimationShow, true);
  m_mainWnd.Show(true, true);
  m_initialised = 1;
  return 1;
}

int CK3DictApp::Done() {
  if (m_initialised == 1) {
    WriteAppConfig(TheAppConfig());
    WriteUsageStats(TheUsageStats());
    RemoveFilesIn(CacheFolder());
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return CMzApp::Done();
}

}  // namespace glossa
