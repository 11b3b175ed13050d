// Assembling host and simulated platforms, the current platform, and the calls through it.
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/program_folder.h"
#include "platform/text.h"

namespace glossa {
namespace {

// Builds Platform sets for the host or for a simulated handset, and keeps one of them as the
// process-wide current platform, which every free function below reaches through CurrentPlatform.
// current_owner owns that platform under current_mutex, while current mirrors its raw pointer so
// the common read needs no lock. The first read with no platform set creates a host platform. The
// Win32-named calls are thin adapters: they convert between UTF-16 and UTF-8, unpack registry
// variants and check buffer sizes before copying.
std::mutex current_mutex;
std::unique_ptr<Platform> current_owner;  // guarded by current_mutex
// Stored with release ordering only after the owner is set, so an acquire load that sees the
// pointer also sees the fully built platform.
std::atomic<Platform*> current{nullptr};  // the owned platform, readable without the lock

std::string WithTrailingSlash(std::string folder) {
  // An empty folder becomes "./", so names joined on later, such as "registry.json", stay relative
  // to the working folder.
  if (folder.empty()) folder = "./";
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

// Returns 0 and writes an empty string when the text is missing or needs `length` units or more.
// E.g. a 15-unit IMEI needs a length of at least 16 for its terminator. A null buffer or a
// non-positive length returns 0 with nothing written.
int32_t CopyPhoneText(const std::optional<std::u16string>& text, char16_t* buffer, int32_t length) {
  if (buffer == nullptr || length <= 0) return 0;
  if (!text || text->size() >= static_cast<size_t>(length)) {
    buffer[0] = u'\0';
    return 0;
  }
  std::copy(text->begin(), text->end(), buffer);
  buffer[text->size()] = u'\0';
  return 1;
}

}  // namespace

std::unique_ptr<Platform> MakeHostPlatform(const std::string& program_folder) {
  auto platform = std::make_unique<Platform>();
  platform->program_folder = WithTrailingSlash(program_folder);
  platform->clock = MakeHostClock();
  // The host registry is kept as a file in the program folder; the trailing slash added above
  // makes this join a valid path.
  platform->registry = MakeFileRegistry(platform->program_folder + "registry.json");
  platform->usb = MakeHostUsbFunction();
  platform->telephony = MakeHostTelephony();
  platform->processes = MakeHostProcessLauncher();
  platform->debug = MakeHostDebugOutput();
  return platform;
}

std::unique_ptr<Platform> MakeSimulatedPlatform(const DeviceProfile& profile, const std::string& program_folder) {
  auto platform = std::make_unique<Platform>();
  platform->program_folder = WithTrailingSlash(program_folder);
  // A profile clock freezes time at that instant in a fixed-bias zone with no daylight saving;
  // without one, time runs for real.
  if (profile.clock_unix_ms) {
    platform->clock = std::make_unique<FixedClock>(*profile.clock_unix_ms, profile.time_zone_bias_minutes);
  } else {
    platform->clock = MakeHostClock();
  }
  platform->registry = MakeMemoryRegistry(profile.registry);
  platform->usb = MakeSimulatedUsbFunction(profile.usb_mode);
  TelephonyState phone;
  // The line always carries the profile's IMEI as its serial number, even when it is empty, but
  // the phone's own IMEI is set only when it is non-empty.
  phone.lines.push_back(LineDevice{profile.line_name, profile.imei});
  if (!profile.imei.empty()) phone.imei = profile.imei;
  phone.imsi = profile.imsi;
  phone.model = profile.model;
  platform->telephony = MakeFixedTelephony(std::move(phone));
  platform->processes = MakeHostProcessLauncher();
  platform->debug = MakeHostDebugOutput();
  // A copy of the profile stays with the platform, so later code can reach the values its services
  // were built from.
  platform->profile = profile;
  return platform;
}

std::unique_ptr<Platform> MakeSimulatedPlatform(const std::string& profile_path, const std::string& program_folder,
                                                std::string* error) {
  DeviceProfile profile;
  // LoadDeviceProfile has already filled `*error` when it fails.
  if (!LoadDeviceProfile(profile_path, &profile, error)) return nullptr;
  return MakeSimulatedPlatform(profile, program_folder);
}

Platform& CurrentPlatform() {
  // Fast path: once a platform is published, readers skip the mutex.
  if (Platform* platform = current.load(std::memory_order_acquire)) return *platform;
  std::lock_guard<std::mutex> lock(current_mutex);
  // Checked again under the lock, so two first callers racing here build only one host platform.
  if (!current_owner) {
    current_owner = MakeHostPlatform(ProgramFolder());
    current.store(current_owner.get(), std::memory_order_release);
  }
  return *current_owner;
}

std::unique_ptr<Platform> SetCurrentPlatform(std::unique_ptr<Platform> platform) {
  std::lock_guard<std::mutex> lock(current_mutex);
  // The previous platform is handed back rather than destroyed here, so the caller decides when it
  // is freed.
  std::unique_ptr<Platform> previous = std::move(current_owner);
  current_owner = std::move(platform);
  // A null platform stores null here, so the next CurrentPlatform builds a host platform again.
  current.store(current_owner.get(), std::memory_order_release);
  return previous;
}

void GetSystemTime(SYSTEMTIME* time) { *time = CurrentPlatform().clock->SystemTime(); }

void GetLocalTime(SYSTEMTIME* time) { *time = CurrentPlatform().clock->LocalTime(); }

uint32_t GetTimeZoneInformation(TIME_ZONE_INFORMATION* info) { return CurrentPlatform().clock->TimeZone(info); }

bool RegReadString(RegistryHive hive, std::u16string_view key, std::u16string_view name, std::u16string* value) {
  const std::optional<RegistryValue> found = CurrentPlatform().registry->Get(hive, key, name);
  // A missing value and a value of the other type both give null here, so both return false
  // without touching `*value`.
  const auto* text = found ? std::get_if<std::u16string>(&*found) : nullptr;
  if (text == nullptr) return false;
  *value = *text;
  return true;
}

bool RegReadDword(RegistryHive hive, std::u16string_view key, std::u16string_view name, uint32_t* value) {
  const std::optional<RegistryValue> found = CurrentPlatform().registry->Get(hive, key, name);
  const auto* number = found ? std::get_if<uint32_t>(&*found) : nullptr;
  if (number == nullptr) return false;
  *value = *number;
  return true;
}

bool RegWriteString(RegistryHive hive, std::u16string_view key, std::u16string_view name, std::u16string_view value) {
  return CurrentPlatform().registry->Set(hive, key, name, std::u16string(value));
}

bool RegWriteDword(RegistryHive hive, std::u16string_view key, std::u16string_view name, uint32_t value) {
  return CurrentPlatform().registry->Set(hive, key, name, value);
}

bool UsbFunctionDeviceExists() { return CurrentPlatform().usb->DeviceExists(); }

bool UsbFunctionIoControl(uint32_t code, const void* in, size_t in_size, void* out, size_t out_size) {
  UsbFunctionDriver& usb = *CurrentPlatform().usb;
  // The answer goes into a local first and is copied to `out` only on success, so `out` is never
  // written when the buffer is too small or the driver fails.
  if (code == kIoctlUsbQueryLentToHost) {
    uint32_t answer = 0;
    if (out == nullptr || out_size < sizeof answer || !usb.QueryLentToHost(&answer)) return false;
    std::memcpy(out, &answer, sizeof answer);
    return true;
  }
  if (code == kIoctlUsbRegisterNotify) {
    uint32_t message = 0;
    // The message number is copied with memcpy, so `in` need not be aligned for uint32_t.
    if (in == nullptr || in_size < sizeof message) return false;
    std::memcpy(&message, in, sizeof message);
    return usb.RegisterNotifyMessage(message);
  }
  // Any other control code is refused.
  return false;
}

std::vector<LineDevice> GetLineDevices() { return CurrentPlatform().telephony->LineDevices(); }

int32_t PAL_SGetPhoneIMEI(char16_t* buffer, int32_t length) {
  return CopyPhoneText(CurrentPlatform().telephony->PhoneImei(), buffer, length);
}

int32_t PAL_SGetPhoneIMSI(char16_t* buffer, int32_t length) {
  return CopyPhoneText(CurrentPlatform().telephony->PhoneImsi(), buffer, length);
}

int32_t PAL_SGetPhoneModel(char16_t* buffer, int32_t length) {
  return CopyPhoneText(CurrentPlatform().telephony->PhoneModel(), buffer, length);
}

ProcessOutcome CreateProcessW(std::u16string_view program, const std::vector<std::u16string>& arguments,
                              ProcessWait wait) {
  std::vector<std::string> narrow;
  narrow.reserve(arguments.size());
  // Each argument is converted on its own, because the launcher takes UTF-8.
  for (const std::u16string& argument : arguments) narrow.push_back(Utf16ToUtf8(argument));
  return CurrentPlatform().processes->Start(Utf16ToUtf8(program), narrow, wait);
}

void OutputDebugString(std::string_view text) { CurrentPlatform().debug->Write(text); }

void OutputDebugString(std::u16string_view text) { CurrentPlatform().debug->Write(Utf16ToUtf8(text)); }

}  // namespace glossa
