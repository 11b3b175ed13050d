// glossa: the dictionary application, shown in a web browser on this machine.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "app/k3dict_app.h"
#include "platform/platform.h"
#include "platform/program_folder.h"
#include "ui/input.h"
#include "ui/message_loop.h"
#include "ui/web/display_server.h"
#include "ui/win_api.h"
#include "ui/window.h"

namespace {

constexpr char kUsage[] =
    "usage: glossa [--port N] [--device PROFILE.json] [--program-folder DIR]\n"
    "\n"
    "Serves the program's screen at http://127.0.0.1:PORT/ (any free port by default) and prints\n"
    "the address to open. --device runs on a simulated handset described by PROFILE.json;\n"
    "--program-folder keeps the program's files in DIR instead of the program's own folder.\n"
    "Ctrl+C ends the program in order, like closing it from the page.\n";

int UsageError(const std::string& why) {
  std::cerr << "glossa: " << why << "\n" << kUsage;
  return 2;
}

struct Options {
  int port = 0;
  std::string device;
  std::string program_folder;
};

int ParseArguments(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (arg == "--port" && has_value) {
      const std::string text = argv[++i];
      char* end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || port < 0 || port > 65535) return UsageError("bad port \"" + text + "\"");
      options->port = static_cast<int>(port);
    } else if (arg == "--device" && has_value) {
      options->device = argv[++i];
    } else if (arg == "--program-folder" && has_value) {
      options->program_folder = argv[++i];
    } else {
      return UsageError(has_value || arg.rfind("--", 0) != 0 ? "unknown argument \"" + arg + "\""
                                                             : arg + " needs a value");
    }
  }
  return 0;
}

// The folder as an absolute path with a trailing "/", created when missing.
bool PrepareProgramFolder(const std::string& given, std::string* folder, std::string* error) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(given, ec);
  if (!ec) std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path)) {
    *error = "cannot use program folder " + given + (ec ? ": " + ec.message() : "");
    return false;
  }
  *folder = path.lexically_normal().string();
  if (folder->back() != '/') *folder += '/';
  return true;
}

// SIGINT and SIGTERM end the program the way closing it does. They are blocked in every thread
// and taken here, so the handling runs as ordinary code on the UI thread. The thread is never
// joined: it may post while main returns and statics are destroyed, which is safe because the
// loop and the window registry are never destroyed.
void StartSignalThread() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    for (;;) {
      int signal = 0;
      if (sigwait(&signals, &signal) != 0) continue;
      glossa::ui::Loop().PostTask([] {
        // Before the main window exists (a message box at start-up) the loop just ends.
        if (glossa::ui::MainWindowHandle() != 0) {
          glossa::ui::DeliverClose();
        } else {
          glossa::ui::PostQuitMessage(0);
        }
      });
    }
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = ParseArguments(argc, argv, &options); status != 0) return status;

  std::string folder = glossa::ExecutableFolder();
  std::string error;
  if (!options.program_folder.empty() && !PrepareProgramFolder(options.program_folder, &folder, &error)) {
    std::cerr << "glossa: " << error << "\n";
    return 1;
  }
  glossa::SetProgramFolder(folder);

  std::unique_ptr<glossa::Platform> platform = options.device.empty()
                                                   ? glossa::MakeHostPlatform(folder)
                                                   : glossa::MakeSimulatedPlatform(options.device, folder, &error);
  if (platform == nullptr) {
    std::cerr << "glossa: " << error << "\n";
    return 1;
  }
  glossa::SetCurrentPlatform(std::move(platform));
  // Raised on whatever thread lends the storage; the broadcast only copies window handles there and
  // every window gets the notice on the UI thread.
  glossa::CurrentPlatform().usb->set_on_lent_to_host(
      [](uint32_t message) { glossa::ui::PostMessage(glossa::ui::HWND_BROADCAST, message, 0, 0); });

  StartSignalThread();
  glossa::ui::DisplayServer display;
  glossa::ui::DisplayServer::Options display_options;
  display_options.port = options.port;
  display_options.web_root = glossa::ExecutableFolder() + "web";
  if (!display.Start(display_options, &error)) {
    std::cerr << "glossa: cannot start the display: " << error << "\n";
    return 1;
  }
  glossa::ui::SetDisplayRaiser([&display] { display.BringToFront(); });
  glossa::ui::SetWindowClassScope(folder);

  // The address is announced once the program has a screen to show, so a second start that only
  // hands over to the running one prints nothing.
  bool announced = false;
  glossa::ui::SetScreenNeeded([&] {
    if (announced) return;
    announced = true;
    std::cout << "Glossa is running at " << display.Address() << std::endl;
  });

  int status = 0;
  {
    glossa::CK3DictApp app;
    status = glossa::ui::RunApplication(app);
  }
  display.Stop();
  return status;
}
