// The credits text written beside the dictionary: every data set, its licence and its package.
#pragma once

#include <string>

namespace glossa::lxd_build {

std::string SourceCredits();

}  // namespace glossa::lxd_build
