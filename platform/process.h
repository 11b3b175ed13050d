// Starting programs (the handset's CreateProcessW) and the debug output (OutputDebugString).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glossa {

enum class ProcessWait { kNoWait, kWaitForExit };

// What became of a start. `exit_code` is known only after waiting: the program's exit status, or
// 128 + the signal number when a signal ended it; -1 otherwise.
struct ProcessOutcome {
  bool started = false;
  int exit_code = -1;
};

// Starts programs. Implementations are safe to call from any thread.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Runs `program` with `arguments` (argv[1..]), each handed over as it is: no shell and no
  // splitting, so spaces and quotes inside an argument stay part of it. A `program` without "/"
  // is looked up in PATH. Returns started = false when the program cannot be run.
  virtual ProcessOutcome Start(const std::string& program, const std::vector<std::string>& arguments,
                               ProcessWait wait) = 0;
};

// Starts real processes with posix_spawn. Programs not waited for are reaped in the background,
// so they never linger as zombies.
std::unique_ptr<ProcessLauncher> MakeHostProcessLauncher();

// Receives diagnostic lines. Implementations are safe to call from any thread.
class DebugOutput {
 public:
  virtual ~DebugOutput() = default;
  // `text` is UTF-8 and carries its own line ends, if any.
  virtual void Write(std::string_view text) = 0;
};

// Writes to stderr when the environment variable GLOSSA_DEBUG is set (read once, here); drops the
// text otherwise.
std::unique_ptr<DebugOutput> MakeHostDebugOutput();

}  // namespace glossa
