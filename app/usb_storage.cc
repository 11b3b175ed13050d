// USB mass-storage state through the platform's USB function driver.
#include "app/usb_storage.h"

#include "platform/platform.h"
#include "ui/win_api.h"

namespace glossa {
namespace {
constexpr uint32_t kIoctlQueryLentToHost = 0x220198;
constexpr uint32_t kIoctlRegisterNotify = 0x22019C;
}  // namespace

// Both a missing driver and a failed control call give -1, so a caller cannot tell them apart. Any
// other result is the driver's 32-bit answer cast to signed.
int32_t UsbStorageQuery() {
  if (!UsbFunctionDeviceExists()) return -1;
  uint32_t answer = 0;
  if (!UsbFunctionIoControl(kIoctlQueryLentToHost, nullptr, 0, &answer, sizeof answer)) return -1;
  return static_cast<int32_t>(answer);
}

int32_t UsbNotifyRegister() {
  // The name is registered before the driver check, so it is registered even when -1 is returned.
  // The control call's result is not checked.
  const uint32_t message = ui::RegisterWindowMessage(u"UsbNotifyMsgName");
  if (!UsbFunctionDeviceExists()) return -1;
  UsbFunctionIoControl(kIoctlRegisterNotify, &message, sizeof message, nullptr, 0);
  return static_cast<int32_t>(message);
}

}  // namespace glossa
