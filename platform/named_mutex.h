// A process-wide name claim: the stand-in for a named mutex created with initial ownership.
#pragma once

#include <string>

namespace glossa {

// Claims `name` among the processes that use the same `folder` (the program folder). The claim is
// an abstract-namespace socket bound to a name made of both, so it leaves no file behind and the
// kernel drops it when the process ends; the descriptor is never closed, like a mutex handle kept
// open for the life of the process.
enum class NamedMutexResult {
  kCreated,        // this process holds the name now
  kAlreadyExists,  // another running process holds it
  kFailed,         // the claim could not be made; nothing is known
};
NamedMutexResult CreateNamedMutex(const std::string& folder, const std::string& name);

}  // namespace glossa
