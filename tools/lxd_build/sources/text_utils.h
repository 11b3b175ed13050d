// Small UTF-8 and string helpers shared by the data-set readers and the two builders.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glossa::lxd_build {

// Decodes the code point at `*pos` and advances past it. An ill-formed byte decodes as U+FFFD
// and advances by one, so callers can never loop forever on bad input.
char32_t NextCodePoint(std::string_view text, size_t* pos);

void AppendUtf8(char32_t cp, std::string* out);

// CJK Unified Ideographs block only: the headword search can reach nothing else in the
// Chinese part.
inline bool IsCjkIdeograph(char32_t cp) { return cp >= 0x4E00 && cp <= 0x9FFF; }

bool StartsWithCjkIdeograph(std::string_view text);
bool ContainsCjk(std::string_view text);
size_t CountCodePoints(std::string_view text);

inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline char AsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
std::string AsciiLower(std::string_view text);

std::string_view Trim(std::string_view text);
std::vector<std::string_view> Split(std::string_view text, char separator);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);

// Collapses runs of spaces into one and trims both ends; also turns tabs and newlines into
// spaces because records may hold neither.
std::string CollapseSpaces(std::string_view text);

}  // namespace glossa::lxd_build
