// The C entry points of the connectivity library; each hands over to the code of its own part.
#include "device/connect_exports.h"

#include "platform/platform.h"

extern "C" int32_t Dial_GetImeiSerialNumber2(glossa::ui::HWND /*hwnd*/, char16_t* imei, int32_t imei_len,
                                             char16_t* model, int32_t model_len) {
  int32_t last = 0;
  if (imei != nullptr) last = glossa::PAL_SGetPhoneIMEI(imei, imei_len);
  if (model != nullptr) last = glossa::PAL_SGetPhoneModel(model, model_len);
  return last != 0 ? 1 : 3;
}
