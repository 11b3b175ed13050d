// The host's absent USB function driver and the simulated one.
#include "platform/usb_function.h"

#include <optional>

namespace glossa {

// Stored under receiver_mutex_, so the receiver may be replaced or cleared while another thread
// announces.
void UsbFunctionDriver::set_on_lent_to_host(std::function<void(uint32_t message)> receiver) {
  std::lock_guard<std::mutex> lock(receiver_mutex_);
  on_lent_to_host_ = std::move(receiver);
}

void UsbFunctionDriver::Announce(uint32_t message) {
  // The receiver is copied under the lock and called after the lock is released, so a receiver
  // that calls set_on_lent_to_host cannot deadlock on receiver_mutex_.
  std::function<void(uint32_t)> receiver;
  {
    std::lock_guard<std::mutex> lock(receiver_mutex_);
    receiver = on_lent_to_host_;
  }
  if (receiver) receiver(message);
}

namespace {

// Every query fails and no message is ever registered, so this driver never calls Announce.
class HostUsbFunction : public UsbFunctionDriver {
 public:
  bool DeviceExists() const override { return false; }
  bool QueryLentToHost(uint32_t*) override { return false; }
  bool RegisterNotifyMessage(uint32_t) override { return false; }
  bool SimulateLentToHost() override { return false; }
};

class SimulatedUsbFunction : public UsbFunctionDriver {
 public:
  explicit SimulatedUsbFunction(UsbMode mode) : mode_(mode) {}

  bool DeviceExists() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return mode_ != UsbMode::kAbsent;
  }

  bool QueryLentToHost(uint32_t* answer) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // kAbsent and kQueryFails give no answer. kLentToHost answers 0, and every other mode answers
    // 1.
    if (mode_ == UsbMode::kAbsent || mode_ == UsbMode::kQueryFails) return false;
    *answer = mode_ == UsbMode::kLentToHost ? 0 : 1;
    return true;
  }

  bool RegisterNotifyMessage(uint32_t message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ == UsbMode::kAbsent) return false;
    // A later registration replaces the earlier message.
    message_ = message;
    return true;
  }

  bool SimulateLentToHost() override {
    std::optional<uint32_t> message;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (mode_ == UsbMode::kAbsent) return false;
      // The mode changes even when no message is registered; the call then returns false.
      mode_ = UsbMode::kLentToHost;
      message = message_;
    }
    // Announce runs after mutex_ is released, so the receiver may call back into this driver.
    if (!message) return false;
    Announce(*message);
    return true;
  }

 private:
  mutable std::mutex mutex_;
  UsbMode mode_;                     // guarded by mutex_
  std::optional<uint32_t> message_;  // guarded by mutex_
};

}  // namespace

std::unique_ptr<UsbFunctionDriver> MakeHostUsbFunction() { return std::make_unique<HostUsbFunction>(); }

std::unique_ptr<UsbFunctionDriver> MakeSimulatedUsbFunction(UsbMode mode) {
  return std::make_unique<SimulatedUsbFunction>(mode);
}

}  // namespace glossa
