// The start-up time, kept for the whole run.
#include "app/app_globals.h"

#include "platform/platform.h"

namespace glossa {
namespace {

SYSTEMTIME startup_time;

}  // namespace

const SYSTEMTIME& StartupTime() { return startup_time; }

void TakeStartupTime() { GetSystemTime(&startup_time); }

void SetStartupTime(const SYSTEMTIME& time) { startup_time = time; }

}  // namespace glossa
