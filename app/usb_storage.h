// The USB function driver's answer to "is the storage lent to a USB host?" and its notification.
#pragma once

#include <cstdint>

namespace glossa {

// The driver's 4-byte answer (0: the storage is lent to a USB host), or -1 when there is no
// driver or the query fails.
int32_t UsbStorageQuery();

// Registers "UsbNotifyMsgName" and asks the driver to post it on changes (wParam 0: just lent to a
// USB host). Returns the message number, or -1 when the driver cannot be opened.
int32_t UsbNotifyRegister();

}  // namespace glossa
