// A nesting-depth scan in front of the JSON parser.
#include "platform/bounded_json.h"

#include <algorithm>

namespace glossa {
namespace {

// The deepest nesting of arrays and objects in `text`, counted outside strings; stops counting
// once `limit` is passed. Malformed text is left for the parser to refuse.
size_t NestingDepth(std::string_view text, size_t limit) {
  size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) break;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool ParseBoundedJson(std::string_view text, nlohmann::json* out, std::string* error, size_t max_depth) {
  if (NestingDepth(text, max_depth) > max_depth) {
    *error = "arrays and objects nested deeper than " + std::to_string(max_depth) + " levels";
    return false;
  }
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    *error = "not a valid JSON document";
    return false;
  }
  *out = std::move(parsed);
  return true;
}

}  // namespace glossa
