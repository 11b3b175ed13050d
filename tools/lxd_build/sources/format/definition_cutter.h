// Joins definition lines with the file's two-character line break and keeps a definition
// within the format's length limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glossa::lxd_build {

// A backslash followed by "n": the file's line separator inside a definition.
inline constexpr std::string_view kLineBreak = "\\n";
inline constexpr size_t kMaxDefinitionBytes = 255;

std::string JoinLines(const std::vector<std::string>& lines);

// Returns `definition` cut to at most `max_bytes`. Whole trailing lines are dropped when that
// still leaves at least `min_lines` lines; otherwise the text is cut inside a line at a UTF-8
// character boundary (never leaving half of a line break behind).
std::string CutDefinition(std::string_view definition, size_t min_lines = 1, size_t max_bytes = kMaxDefinitionBytes);

}  // namespace glossa::lxd_build
