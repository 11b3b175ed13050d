// Parsing stored JSON documents with a bound on how deeply they nest.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace glossa {

// Nothing the program stores nests anywhere near this deep; copying, comparing and writing a JSON
// value recurse once per level, so a document nested thousands deep would overflow the stack.
inline constexpr size_t kMaxJsonDepth = 64;

// Parses `text` as one JSON document into *out. Returns false, leaving *out unchanged, with a
// short English reason in *error ("not a valid JSON document", "arrays and objects nested deeper
// than 64 levels") when it is malformed or nests arrays and objects more than `max_depth` deep.
// The depth is checked before anything is built, in constant stack space.
bool ParseBoundedJson(std::string_view text, nlohmann::json* out, std::string* error, size_t max_depth = kMaxJsonDepth);

}  // namespace glossa
