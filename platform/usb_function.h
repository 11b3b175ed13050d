// The USB function driver: whether the handset's storage is lent to a USB host, and the
// notification when it becomes so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace glossa {

// Device-control codes of the USB function driver.
inline constexpr uint32_t kIoctlUsbQueryLentToHost = 0x220198;  // no input; 4-byte answer, 0 = lent
inline constexpr uint32_t kIoctlUsbRegisterNotify = 0x22019C;   // 4-byte message number in; no output

// What a simulated handset's USB function does.
enum class UsbMode {
  kAbsent,      // no USB function device: it cannot be opened
  kNotLent,     // the query answers 1
  kLentToHost,  // the query answers 0: the storage is a USB host's mass-storage disk
  kQueryFails,  // the device opens but the query fails
};

// The driver. Implementations are safe to call from any thread.
class UsbFunctionDriver {
 public:
  virtual ~UsbFunctionDriver() = default;

  // Whether the device can be found and opened.
  virtual bool DeviceExists() const = 0;

  // The answer of kIoctlUsbQueryLentToHost into `*answer`; false (and `*answer` untouched) when
  // the device is absent or the call fails.
  virtual bool QueryLentToHost(uint32_t* answer) = 0;

  // kIoctlUsbRegisterNotify: from now on the driver announces a change to "lent to a host" with
  // window message `message`. False when the device is absent.
  virtual bool RegisterNotifyMessage(uint32_t message) = 0;

  // The application's receiver of the announcement: called with the registered message number,
  // on the thread that caused the change, without any lock of the driver held. The application
  // broadcasts that message with wParam 0. Replaces any earlier receiver; an empty function
  // removes it.
  void set_on_lent_to_host(std::function<void(uint32_t message)> receiver);

  // For tests and demos: the storage has just been lent to a USB host. A driver whose device
  // exists answers 0 to later queries and, when a message is registered, announces it to the
  // receiver. Returns whether an announcement was made.
  virtual bool SimulateLentToHost() = 0;

 protected:
  // Calls the receiver, if any, with `message`.
  void Announce(uint32_t message);

 private:
  std::mutex receiver_mutex_;
  std::function<void(uint32_t)> on_lent_to_host_;  // guarded by receiver_mutex_
};

// The host has no USB function driver: it is absent and never announces anything.
std::unique_ptr<UsbFunctionDriver> MakeHostUsbFunction();

// A simulated handset's driver in `mode`.
std::unique_ptr<UsbFunctionDriver> MakeSimulatedUsbFunction(UsbMode mode);

}  // namespace glossa
