// The folder of the running executable, where every data file of the program lives.
#pragma once

#include <string>

namespace glossa {

// The absolute folder of the running executable with a trailing "/", or "./" when it cannot be
// determined.
std::string ProgramFolder();

}  // namespace glossa
