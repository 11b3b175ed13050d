// glossa-pkg: assembles the installation package and installs or uninstalls it through its setup
// library, standing in for the handset's package installer.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "installer/setup/setup.h"
#include "platform/program_folder.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "usage: glossa-pkg build OUT_DIR\n"
    "       glossa-pkg install PACKAGE_DIR PROGRAM_FOLDER\n"
    "       glossa-pkg uninstall PROGRAM_FOLDER\n"
    "\n"
    "build      assembles a package from the programs, libraries and data files built beside\n"
    "           glossa-pkg: OUT_DIR/libsetup.so and the program folder's files in OUT_DIR/files/.\n"
    "install    loads the package's setup library, copies the files into PROGRAM_FOLDER (new, empty\n"
    "           or an earlier installation) and lets the library unpack the dictionary there.\n"
    "uninstall  lets the installation's setup library delete PROGRAM_FOLDER with everything in it.\n";

constexpr char kSetupLibrary[] = "libsetup.so";
constexpr char kPackageFiles[] = "files";
// Kept inside the program folder for the uninstallation: the setup library of the installed
// package. Its presence also marks a folder as an installation, so uninstall never deletes a
// folder this tool did not install into.
constexpr char kRecordFolder[] = ".glossa-pkg";

enum class From { kPrograms, kLibraries };

struct PackageEntry {
  const char* name;  // a file or folder in the build's program or library folder
  From from;
  bool required;  // false: skipped when the build has not made it
};

// The files of the program folder. Data files and folders added to the build belong in the second
// group; an entry that does not exist yet is left out of the package.
constexpr PackageEntry kPackageContents[] = {
    {"glossa", From::kPrograms, true},
    {"glossa-cli", From::kPrograms, true},
    {"unpacker", From::kPrograms, true},
    {"libglossaconnect.so", From::kLibraries, true},
    {"LXDict.zip", From::kPrograms, true},

    {"lxdict-credits.txt", From::kPrograms, false},
    {"web", From::kPrograms, false},
    {"template.htm", From::kPrograms, false},
    {"index.htm", From::kPrograms, false},
    {"index_bk.htm", From::kPrograms, false},
    {"img", From::kPrograms, false},
};

int Fail(const std::string& message) {
  std::cerr << "glossa-pkg: " << message << "\n";
  return 1;
}

int UsageError(const std::string& why) {
  std::cerr << "glossa-pkg: " << why << "\n" << kUsage;
  return 2;
}

// `path` made absolute and normal, without a trailing "/".
fs::path Absolute(const std::string& path) {
  fs::path result = fs::absolute(path).lexically_normal();
  if (!result.has_filename() && result.has_parent_path() && result != result.root_path()) {
    result = result.parent_path();
  }
  return result;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Copies the file `from` over `to` through a new file that is renamed into place, so a program
// that is running from `to` keeps its old file and the copy never is half written.
void CopyFileReplacing(const fs::path& from, const fs::path& to) {
  fs::path temporary = to;
  temporary += ".glossa-pkg-new";
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
  std::error_code ec;
  fs::rename(temporary, to, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw fs::filesystem_error("cannot replace file", to, ec);
  }
}

// Copies the file or folder `from` to `to`, merging into folders that exist.
void CopyTree(const fs::path& from, const fs::path& to) {
  if (!fs::is_directory(from)) {
    CopyFileReplacing(from, to);
    return;
  }
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    CopyTree(entry.path(), to / entry.path().filename());
  }
}

// The package installer's view of a setup library: loaded once, its four exports resolved.
class SetupLibrary {
 public:
  ~SetupLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }

  // False, with the reason in `*error`, when the file cannot be loaded or lacks an export.
  bool Load(const fs::path& path, std::string* error) {
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      *error = "cannot load the setup library: " + std::string(::dlerror());
      return false;
    }
    return Resolve("Install_Init", &install_init, error) && Resolve("Install_Exit", &install_exit, error) &&
           Resolve("Uninstall_Init", &uninstall_init, error) && Resolve("Uninstall_Exit", &uninstall_exit, error);
  }

  InstallInitFunction install_init = nullptr;
  InstallExitFunction install_exit = nullptr;
  UninstallInitFunction uninstall_init = nullptr;
  UninstallExitFunction uninstall_exit = nullptr;

 private:
  template <typename Function>
  bool Resolve(const char* name, Function* function, std::string* error) {
    *function = reinterpret_cast<Function>(::dlsym(handle_, name));
    if (*function == nullptr) *error = "the setup library does not export " + std::string(name);
    return *function != nullptr;
  }

  void* handle_ = nullptr;
};

int Build(const std::string& out_arg) {
  const fs::path out = Absolute(out_arg);
  const fs::path programs = glossa::ExecutableFolder();
  const fs::path libraries = (programs / ".." / "lib").lexically_normal();

  for (const PackageEntry& entry : kPackageContents) {
    const fs::path source = (entry.from == From::kPrograms ? programs : libraries) / entry.name;
    if (entry.required && !Exists(source)) return Fail("missing " + source.string() + "; build the project first");
  }
  if (!Exists(libraries / kSetupLibrary)) {
    return Fail("missing " + (libraries / kSetupLibrary).string() + "; build the project first");
  }
  // An earlier package is replaced; any other non-empty folder is left alone.
  if (Exists(out) && !fs::is_empty(out) && !Exists(out / kSetupLibrary) && !Exists(out / kPackageFiles)) {
    return Fail(out.string() + " is not empty and holds no package; choose a new or empty folder");
  }
  fs::remove_all(out / kPackageFiles);
  fs::create_directories(out / kPackageFiles);
  CopyFileReplacing(libraries / kSetupLibrary, out / kSetupLibrary);
  for (const PackageEntry& entry : kPackageContents) {
    const fs::path source = (entry.from == From::kPrograms ? programs : libraries) / entry.name;
    if (Exists(source)) CopyTree(source, out / kPackageFiles / entry.name);
  }
  std::cout << "Built the package in " << out.string() << "\n";
  return 0;
}

int Install(const std::string& package_arg, const std::string& folder_arg) {
  const fs::path package = Absolute(package_arg);
  const fs::path folder = Absolute(folder_arg);
  const fs::path record = folder / kRecordFolder;
  if (!fs::is_regular_file(package / kSetupLibrary) || !fs::is_directory(package / kPackageFiles)) {
    return Fail(package.string() + " is not a package (it needs " + kSetupLibrary + " and " + kPackageFiles +
                "/); make one with glossa-pkg build");
  }
  const bool previously_installed = Exists(record);
  if (Exists(folder)) {
    if (!fs::is_directory(folder)) return Fail(folder.string() + " is not a folder");
    if (!fs::is_empty(folder) && !previously_installed) {
      return Fail(folder.string() + " is not empty and holds no Glossa installation; choose a new or empty folder");
    }
  }
  fs::create_directories(folder);

  SetupLibrary setup;
  std::string error;
  if (!setup.Load(package / kSetupLibrary, &error)) return Fail(error);
  const std::u16string folder16 = glossa::Utf8ToUtf16(folder.string());
  if (setup.install_init(nullptr, 1, previously_installed ? 1 : 0, folder16.c_str()) != codeINSTALL_INIT_CONTINUE) {
    return Fail("the setup library cancelled the installation");
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(package / kPackageFiles)) {
    CopyTree(entry.path(), folder / entry.path().filename());
  }
  fs::create_directories(record);
  CopyFileReplacing(package / kSetupLibrary, record / kSetupLibrary);

  if (setup.install_exit(nullptr, folder16.c_str(), 0, 0, 0, 0, 0) != codeINSTALL_EXIT_DONE) {
    return Fail("the setup library could not finish the installation in " + folder.string());
  }
  if (Exists(folder / "LXDict.zip") || !Exists(folder / "LXDict.lxd")) {
    return Fail("the dictionary could not be unpacked; LXDict.zip is kept in " + folder.string());
  }
  std::cout << "Installed Glossa into " << folder.string() << "\n";
  return 0;
}

int Uninstall(const std::string& folder_arg) {
  const fs::path folder = Absolute(folder_arg);
  if (!fs::is_directory(folder)) return Fail(folder.string() + " is not a folder");
  const fs::path library = folder / kRecordFolder / kSetupLibrary;
  if (!fs::is_regular_file(library)) {
    return Fail(folder.string() + " holds no Glossa installation (no " + kRecordFolder + "/" + kSetupLibrary +
                "); nothing was deleted");
  }
  SetupLibrary setup;
  std::string error;
  if (!setup.Load(library, &error)) return Fail(error);
  const std::u16string folder16 = glossa::Utf8ToUtf16(folder.string());
  if (setup.uninstall_init(nullptr, folder16.c_str()) != codeUNINSTALL_INIT_CONTINUE) {
    return Fail("the setup library cancelled the uninstallation");
  }
  setup.uninstall_exit(nullptr);
  if (Exists(folder)) return Fail("some files could not be deleted; " + folder.string() + " remains");
  std::cout << "Uninstalled Glossa from " << folder.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h") {
    std::cout << kUsage;
    return 0;
  }
  try {
    if (command == "build" && argc == 3) return Build(argv[2]);
    if (command == "install" && argc == 4) return Install(argv[2], argv[3]);
    if (command == "uninstall" && argc == 3) return Uninstall(argv[2]);
  } catch (const fs::filesystem_error& e) {
    return Fail(e.what());
  }
  if (command == "build" || command == "install" || command == "uninstall") {
    return UsageError("wrong number of arguments for " + command);
  }
  return UsageError(command.empty() ? "no command" : "unknown command \"" + command + "\"");
}
