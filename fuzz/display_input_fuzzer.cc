// A coverage-guided fuzzer for the display's input channel: whatever a page (or anyone holding the
// token) sends must be refused with a reason or give one event within the channel's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/web/display_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using glossa::ui::InputEvent;
  std::string error;
  const auto event = glossa::ui::ParseInput(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!event) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const int limit = glossa::ui::kInputCoordinateLimit;
  if (event->x < -limit || event->x > limit || event->y < -limit || event->y > limit) std::abort();
  if (event->type == InputEvent::Type::kLink && event->text.size() > glossa::ui::kMaxInputHrefChars) std::abort();
  return 0;
}
