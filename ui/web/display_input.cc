// Checks the page's input events.
#include "ui/web/display_input.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "platform/text.h"

namespace glossa::ui {

using nlohmann::json;

// Parses with exceptions off and reads "type", then takes one branch per type; each branch first
// refuses fields outside its list, then checks the fields it needs in order, so the first failing
// check sets *error and the later ones never run. error must be non-null.
std::optional<InputEvent> ParseInput(std::string_view body, std::string* error) {
  // With allow_exceptions false, malformed text gives a discarded value instead of throwing.
  const json event = json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (event.is_discarded() || !event.is_object()) {
    *error = "not a JSON object";
    return std::nullopt;
  }
  const auto type_it = event.find("type");
  if (type_it == event.end() || !type_it->is_string()) {
    *error = "no type";
    return std::nullopt;
  }
  const std::string& type = type_it->get_ref<const std::string&>();
  // Every key is checked against `allowed`, e.g. {"type":"home","x":1} fails with "unexpected
  // field x".
  auto only = [&](std::initializer_list<std::string_view> allowed) {
    for (const auto& [name, value] : event.items()) {
      if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
        *error = "unexpected field " + name;
        return false;
      }
    }
    return true;
  };
  auto coordinate = [&](const char* name, int* out) {
    const auto it = event.find(name);
    // Non-numeric, missing or non-finite values are refused before any conversion.
    if (it == event.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
      *error = std::string("bad ") + name;
      return false;
    }
    const double limit = kInputCoordinateLimit;
    *out = static_cast<int>(std::lround(std::clamp(it->get<double>(), -limit, limit)));
    return true;
  };
  auto control_key = [&](uint32_t* out) {
    const auto it = event.find("key");
    // Negative and fractional numbers are not unsigned here; 4294967296 is above UINT32_MAX and is
    // refused instead of wrapping.
    if (it == event.end() || !it->is_number_unsigned() || it->get<uint64_t>() > UINT32_MAX) {
      *error = "bad key";
      return false;
    }
    *out = static_cast<uint32_t>(it->get<uint64_t>());
    return true;
  };
  auto string_field = [&](const char* name, size_t max_bytes, std::u16string* out) {
    const auto it = event.find(name);
    // max_bytes bounds the UTF-8 byte length, checked before conversion.
    if (it == event.end() || !it->is_string() || it->get_ref<const std::string&>().size() > max_bytes) {
      *error = std::string("bad ") + name;
      return false;
    }
    *out = Utf8ToUtf16(it->get_ref<const std::string&>());
    return true;
  };

  InputEvent out;
  if (type == "down" || type == "move" || type == "up") {
    out.type = type == "down"   ? InputEvent::Type::kDown
               : type == "move" ? InputEvent::Type::kMove
                                : InputEvent::Type::kUp;
    if (!only({"type", "x", "y"}) || !coordinate("x", &out.x) || !coordinate("y", &out.y)) return std::nullopt;
    return out;
  }
  if (type == "text") {
    out.type = InputEvent::Type::kText;
    // SIZE_MAX leaves edited text unbounded by this check.
    if (!only({"type", "key", "text"}) || !control_key(&out.key) || !string_field("text", SIZE_MAX, &out.text)) {
      return std::nullopt;
    }
    return out;
  }
  if (type == "focus") {
    out.type = InputEvent::Type::kFocus;
    if (!only({"type", "key", "focused"}) || !control_key(&out.key)) return std::nullopt;
    const auto it = event.find("focused");
    // "focused" must be a JSON boolean; 0 or "true" are refused.
    if (it == event.end() || !it->is_boolean()) {
      *error = "bad focused";
      return std::nullopt;
    }
    out.focused = it->get<bool>();
    return out;
  }
  if (type == "link") {
    out.type = InputEvent::Type::kLink;
    if (!only({"type", "key", "href"}) || !control_key(&out.key) ||
        !string_field("href", kMaxInputHrefChars, &out.text)) {
      return std::nullopt;
    }
    return out;
  }
  if (type == "home" || type == "close") {
    out.type = type == "home" ? InputEvent::Type::kHome : InputEvent::Type::kClose;
    // The device keys carry nothing beyond "type".
    if (!only({"type"})) return std::nullopt;
    return out;
  }
  *error = "unknown type";
  return std::nullopt;
}

}  // namespace glossa::ui
