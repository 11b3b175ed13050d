// A process-wide name claim: the stand-in for a named mutex created with initial ownership.
#pragma once

#include <string>

namespace glossa {

// Claims `name` among the processes that use the same `folder`, with a lock on the file
// folder + "." + name + ".lock". The claim lasts until the process ends (the descriptor is never
// closed), so the name stays taken like a mutex handle kept open.
enum class NamedMutexResult {
  kCreated,        // this process holds the name now
  kAlreadyExists,  // another running process holds it
  kFailed,         // the lock file cannot be opened; nothing is known
};
NamedMutexResult CreateNamedMutex(const std::string& folder, const std::string& name);

}  // namespace glossa
