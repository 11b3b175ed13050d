// The handset's services as one set, the process-wide current set, and the calls, named as on the
// handset, that application code makes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/device_profile.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/telephony.h"
#include "platform/usb_function.h"

namespace glossa {

// One handset: real Linux (the host) or a simulated handset. Every service pointer is non-null in a
// platform handed to SetCurrentPlatform; a test may swap one service for its own fake.
struct Platform {
  std::string program_folder;  // with a trailing "/"
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Registry> registry;
  std::unique_ptr<UsbFunctionDriver> usb;
  std::unique_ptr<Telephony> telephony;
  std::unique_ptr<ProcessLauncher> processes;
  std::unique_ptr<DebugOutput> debug;
  std::optional<DeviceProfile> profile;  // the simulated handset's description; nothing on the host
};

// The host: the real clock, the registry file "registry.json" in `program_folder`, no USB function
// driver, one generated cellular line (see MakeHostTelephony), real processes, debug output to
// stderr under GLOSSA_DEBUG.
std::unique_ptr<Platform> MakeHostPlatform(const std::string& program_folder);

// A simulated handset described by `profile`: its clock (the real one when the profile sets none),
// an in-memory registry seeded with its values, its USB mode, one line named by its line name with
// its IMEI as serial number, its IMEI, IMSI and model. Processes and debug output are the host's.
std::unique_ptr<Platform> MakeSimulatedPlatform(const DeviceProfile& profile, const std::string& program_folder);

// As above, reading the profile file `profile_path`. Returns null, with a one-line message naming
// the file (and the field, when one is at fault) in `*error`, when the profile cannot be read or
// is malformed.
std::unique_ptr<Platform> MakeSimulatedPlatform(const std::string& profile_path, const std::string& program_folder,
                                                std::string* error);

// The current platform. Until SetCurrentPlatform is called, a host platform for ProgramFolder() is
// made at the first use. The reference stays valid until the platform is replaced.
Platform& CurrentPlatform();

// Makes `platform` (every service set) current and returns the previous one (null when none had
// been made). Null returns to the initial state: a host platform is made at the next use. Called
// once at start-up, and by tests; no other thread may be using the previous platform while it is
// replaced.
std::unique_ptr<Platform> SetCurrentPlatform(std::unique_ptr<Platform> platform);

// ---- Clock

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);
// Returns one of the TIME_ZONE_ID_ values.
uint32_t GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);

// ---- Registry

// Read a value; false, with `*value` untouched, when the key or the value is missing or the value
// has the other type.
bool RegReadString(RegistryHive hive, std::u16string_view key, std::u16string_view name, std::u16string* value);
bool RegReadDword(RegistryHive hive, std::u16string_view key, std::u16string_view name, uint32_t* value);
// Store a value (creating the key); false when it could not be stored.
bool RegWriteString(RegistryHive hive, std::u16string_view key, std::u16string_view name, std::u16string_view value);
bool RegWriteDword(RegistryHive hive, std::u16string_view key, std::u16string_view name, uint32_t value);

// ---- USB function driver

// Whether the USB function device can be found and opened.
bool UsbFunctionDeviceExists();

// DeviceIoControl on the USB function device. kIoctlUsbQueryLentToHost needs `out_size` >= 4 and
// writes the 4-byte answer to `out`; kIoctlUsbRegisterNotify needs `in_size` >= 4 and reads the
// 4-byte message number from `in`. False when the device is absent, the sizes do not fit, the
// code is another or the driver refuses.
bool UsbFunctionIoControl(uint32_t code, const void* in, size_t in_size, void* out, size_t out_size);

// ---- Telephony and phone adapter

// The line devices in device id order.
std::vector<LineDevice> GetLineDevices();

// Copy the phone's IMEI, IMSI or model into `buffer` of `length` units, NUL-terminated. Return 1,
// or 0 when the value cannot be read, `buffer` is null, or the text and its terminator do not fit;
// nothing is ever written at or past buffer[length], and on failure with room for it buffer[0] is 0.
int32_t PAL_SGetPhoneIMEI(char16_t* buffer, int32_t length);
int32_t PAL_SGetPhoneIMSI(char16_t* buffer, int32_t length);
int32_t PAL_SGetPhoneModel(char16_t* buffer, int32_t length);

// ---- Processes and debug output

// Starts `program` with `arguments` (see ProcessLauncher::Start); UTF-16 is handed on as UTF-8.
ProcessOutcome CreateProcessW(std::u16string_view program, const std::vector<std::u16string>& arguments,
                              ProcessWait wait);

// Sends a diagnostic text (with its own line end) to the platform's debug output.
void OutputDebugString(std::string_view text);
void OutputDebugString(std::u16string_view text);

}  // namespace glossa
