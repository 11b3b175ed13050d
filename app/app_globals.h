// Process-wide values taken at start-up: the program folder and the start-up time.
#pragma once

#include "platform/clock.h"
#include "platform/program_folder.h"

namespace glossa {

// ProgramFolder() and SetProgramFolder() (platform/program_folder.h) hold the program folder: the
// executable's folder with a trailing "/", which every data file is relative to.

// The UTC time taken once at start-up; all zero until then. Its month drives the monthly traffic
// reset and its day the once-a-day usage report. Set before other threads start; read from any
// thread afterwards.
const SYSTEMTIME& StartupTime();

// Takes StartupTime from GetSystemTime (the current platform's clock).
void TakeStartupTime();

// Replaces StartupTime (tests). The same threading rule applies.
void SetStartupTime(const SYSTEMTIME& time);

}  // namespace glossa
