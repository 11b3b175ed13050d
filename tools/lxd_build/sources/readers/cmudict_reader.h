// Reads the CMU Pronouncing Dictionary as shipped by the cmu-pronouncing-dictionary npm package
// (index.js): one `"word": "ARPABET",` pair per line.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace glossa::lxd_build {

// Lower-case word -> its first listed pronunciation ("AE1 P AH0 L").
using Pronunciations = std::unordered_map<std::string, std::string>;

// Lines that are not a well-formed pair are skipped. False when no pair was found.
bool ParseCmudict(std::string_view text, Pronunciations* out, std::string* error);

bool ReadCmudictFile(const std::string& path, Pronunciations* out, std::string* error);

}  // namespace glossa::lxd_build
