// posix_spawn-based program start and the stderr debug output.
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Starts programs with posix_spawn, either waiting for their exit code or leaving a detached
// thread to reap them, and writes debug text to stderr when GLOSSA_DEBUG is set. environ is passed
// to each spawn, so children inherit this process's environment.
extern char** environ;

namespace glossa {
namespace {

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by a signal reports 128 plus the signal number, e.g. SIGKILL (9) gives 137; any
  // other status gives -1.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

class HostProcessLauncher : public ProcessLauncher {
 public:
  ProcessOutcome Start(const std::string& program, const std::vector<std::string>& arguments,
                       ProcessWait wait) override {
    ProcessOutcome outcome;
    // An empty program name returns an outcome with `started` false, without trying to spawn.
    if (program.empty()) return outcome;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // A name without '/' is searched for on PATH; a name with '/' is used as given.
    const bool search_path = program.find('/') == std::string::npos;
    const int rc = search_path ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                               : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) return outcome;
    outcome.started = true;

    if (wait == ProcessWait::kNoWait) {
      // The detached thread reaps the child so it does not stay a zombie, and it retries waitpid
      // when a signal interrupts it.
      std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
      return outcome;
    }
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // exit_code keeps its default unless waitpid actually returned this child.
    if (waited == pid) outcome.exit_code = ExitCodeOf(status);
    return outcome;
  }
};

class StderrDebugOutput : public DebugOutput {
 public:
  explicit StderrDebugOutput(bool enabled) : enabled_(enabled) {}

  void Write(std::string_view text) override {
    if (!enabled_) return;
    // The lock keeps texts from concurrent callers from interleaving, and fflush makes each text
    // appear at once.
    std::lock_guard<std::mutex> lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }

 private:
  const bool enabled_;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<ProcessLauncher> MakeHostProcessLauncher() { return std::make_unique<HostProcessLauncher>(); }

std::unique_ptr<DebugOutput> MakeHostDebugOutput() {
  return std::make_unique<StderrDebugOutput>(std::getenv("GLOSSA_DEBUG") != nullptr);
}

}  // namespace glossa
