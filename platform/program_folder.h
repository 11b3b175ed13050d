// The program folder: where every data file of the program lives.
#pragma once

#include <string>

namespace glossa {

// The folder of the running executable with a trailing "/", or "./" when it cannot be determined.
std::string ExecutableFolder();

// The process-wide program folder, with a trailing "/": the one given to SetProgramFolder, or
// ExecutableFolder() until then. Every data file is this folder plus a file name. Safe from any
// thread.
std::string ProgramFolder();

// Replaces the program folder for the rest of the run (start-up, tests). A missing trailing "/"
// is added; an empty `folder` means "./".
void SetProgramFolder(std::string folder);

}  // namespace glossa
