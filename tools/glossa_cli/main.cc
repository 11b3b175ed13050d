// glossa-cli: dictionary lookups, suggestions and rendered entry pages from the command line.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "dict/result_pages.h"
#include "platform/program_folder.h"
#include "tools/glossa_cli/cli_commands.h"

namespace {

// Printed to stdout for help, and to stderr after every usage error.
constexpr char kUsage[] =
    "usage: glossa-cli lookup [--dict PATH] WORD...\n"
    "       glossa-cli suggest [--dict PATH] TEXT\n"
    "       glossa-cli render [--dict PATH] [--template PATH] WORD\n"
    "\n"
    "lookup prints each word's entry (exit 1 if any word is not found).\n"
    "suggest prints the suggestion rows for TEXT typed into the input box, one headword<TAB>gloss\n"
    "per line.\n"
    "render prints the HTML page the dictionary view shows for WORD (exit 1 if it is not found),\n"
    "built from the template (default: template.htm beside this program).\n"
    "The dictionary PATH defaults to lxdict.lxd beside this program. Exit 2: dictionary cannot be opened.\n";

// Returns 2, the same status as kExitNoDictionary, so exit 2 covers both bad arguments and an
// unopenable dictionary.
int UsageError(const std::string& why) {
  std::cerr << "glossa-cli: " << why << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Unsyncing stdio speeds up iostream output; all output in this program goes through std::cout
  // and std::cerr.
  std::ios::sync_with_stdio(false);
  if (argc < 2) return UsageError("no command");
  const std::string command = argv[1];
  // Help is recognised only as the first argument. "lookup --help" looks up the word "--help".
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  // Defaults are set before parsing so options override them. When an option is repeated, the last
  // one wins.
  std::string dict_path = glossa::ProgramFolder() + "lxdict.lxd";
  std::string template_path = glossa::PageTemplatePath();
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dict") {
      if (i + 1 >= argc) return UsageError("--dict needs a path");
      // The pre-increment consumes the value so it is not also taken as a word.
      dict_path = argv[++i];
    } else if (arg.rfind("--dict=", 0) == 0) {
      // 7 is the length of "--dict=", so "--dict=/x.lxd" gives "/x.lxd". "--dict=" alone gives an
      // empty path.
      dict_path = arg.substr(7);
    } else if (arg == "--template") {
      if (i + 1 >= argc) return UsageError("--template needs a path");
      template_path = argv[++i];
    } else if (arg.rfind("--template=", 0) == 0) {
      // 11 is the length of "--template=".
      template_path = arg.substr(11);
    } else if (arg == "--") {
      // Everything after "--" is a word, even text that looks like an option: "lookup -- --dict"
      // looks up "--dict". This loop leaves i at argc, so the outer loop ends too.
      for (++i; i < argc; ++i) args.emplace_back(argv[i]);
    } else {
      args.push_back(arg);
    }
  }
  // The command is checked only after all options are parsed, so an option error is reported
  // before an unknown command.
  if (command == "lookup") {
    if (args.empty()) return UsageError("lookup needs at least one word");
    return glossa::cli::Lookup(dict_path, args, std::cout, std::cerr);
  }
  if (command == "suggest") {
    // Exactly one argument is required; unquoted text with spaces arrives as several arguments and
    // is refused.
    if (args.size() != 1) return UsageError("suggest takes one TEXT (quote it if it has spaces)");
    return glossa::cli::Suggest(dict_path, args[0], std::cout, std::cerr);
  }
  if (command == "render") {
    if (args.size() != 1) return UsageError("render takes one WORD (quote it if it has spaces)");
    return glossa::cli::Render(dict_path, template_path, args[0], std::cout, std::cerr);
  }
  return UsageError("unknown command \"" + command + "\"");
}
