// The functions the connectivity library exports with C linkage for other programs.
#pragma once

#include <cstdint>

#include "ui/win_types.h"

// Marks a function the shared library "glossaconnect" exports.
#define GLOSSA_CONNECT_EXPORT __attribute__((visibility("default")))

extern "C" {

// Copies the phone's IMEI into `imei` (`imei_len` units) when `imei` is not null, then its model
// into `model` (`model_len` units) when `model` is not null; each text is NUL-terminated within its
// buffer and nothing is written at or past the given length (a text that does not fit leaves an
// empty string). Returns 1 when the last copy made succeeded, 3 when it failed or when both
// buffers are null. `hwnd` is not used.
GLOSSA_CONNECT_EXPORT int32_t Dial_GetImeiSerialNumber2(glossa::ui::HWND hwnd, char16_t* imei, int32_t imei_len,
                                                        char16_t* model, int32_t model_len);

}  // extern "C"
