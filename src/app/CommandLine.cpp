/*
 * Turns the argument list into one command for the program to act on, and builds the texts for
 * help and version. The arguments are read once, left to right, and the first one that settles the
 * result returns at once, dropping what was gathered before it. Nothing is printed here and no
 * state is kept between calls.
 */
#include "app/CommandLine.h"

#include <algorithm>

namespace app {
namespace {

constexpr const char* kProgram = "vimo-pinlet";

TCommandLine Error(const std::string& text) {
  return {TCommand::Error, false, std::string(kProgram) + ": " + text};
}

// Only the exact spelling matches: with "-x" in the list, "-x=1" is not found and ends as an
// invalid option.
bool IsToolkitOption(const std::string& argument, const std::vector<std::string>& toolkitOptions) {
  return std::find(toolkitOptions.begin(), toolkitOptions.end(), argument) != toolkitOptions.end();
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& toolkitOptions) {
  TCommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A fresh result is returned, so "--new --help" gives Help with newNote false.
    if (argument == "--help") return {TCommand::Help, false, {}};
#ifdef _WIN32
    if (argument == "/?") return {TCommand::Help, false, {}};
#endif
    if (argument == "--version") return {TCommand::Version, false, {}};
    if (argument == "--new") {
      line.newNote = true;
      continue;
    }
    if (IsToolkitOption(argument, toolkitOptions)) {
      if (i + 1 == arguments.size()) return Error("option '" + argument + "' requires a value");
      // Steps over the value, so even "--help" in that place is not taken as an option.
      ++i;
      continue;
    }
    // The size test lets a bare "--" fall through to the unexpected argument below.
    if (argument.rfind("--", 0) == 0 && argument.size() > 2) {
      const std::size_t equals = argument.find('=');
      // Without '=' the name is the whole argument. "--new=1" gives "--new" and is told it takes
      // no value; "--foo=1" is reported whole as unrecognized.
      const std::string name = argument.substr(0, equals);
      if (equals != std::string::npos && (name == "--help" || name == "--version" || name == "--new"))
        return Error("option '" + name + "' takes no value");
      return Error("unrecognized option '" + argument + "'");
    }
    // A lone "-" is also left to the last case.
    if (argument.size() > 1 && argument[0] == '-' && argument != "--")
      return Error("invalid option '" + argument + "'");
    return Error("unexpected argument '" + argument + "'");
  }
  return line;
}

std::string UsageText() {
  // Starting from a std::string lets + join the pieces, as two plain literals cannot be added.
  std::string text = std::string("Usage: ") + kProgram + " [--new]\n" +
                     "       " + kProgram + " --help | --version\n" +
                     "Sticky notes that live in the notification area.\n"
                     "\n"
                     "With no option, starts the program. When it is already running for the\n"
                     "same store, the running program shows all its notes instead, and this\n"
                     "start ends.\n"
                     "\n"
                     "  --new      make a new note, in the running program or in a new one\n"
                     "  --help     show this help and exit\n"
                     "  --version  show the version and exit\n";
#ifdef _WIN32
  text += "  /?         the same as --help\n"
          "\n"
          "The notes are kept in vimo.ini in the Windows directory, or in\n"
          "%APPDATA%\\Vimo Pinlet where the Windows directory takes no files.\n";
#else
  text += "\n"
          "The notes are kept in $XDG_CONFIG_HOME/vimo-pinlet/vimo.ini\n"
          "(~/.config/vimo-pinlet/vimo.ini when XDG_CONFIG_HOME is not set).\n";
#endif
  text += "\n"
          "Exit status: 0 on success, 1 when the program could not run, 2 for a\n"
          "wrong command line.\n";
  return text;
}

std::string VersionText() { return std::string("Vimo Pinlet ") + VIMO_VERSION + "\n"; }

}  // namespace app
