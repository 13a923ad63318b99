// The program's command line, in the conventions of Linux programs. The
// Windows build takes the same options, and "/?" for --help.
#pragma once
#include <string>
#include <vector>

namespace app {

enum class TCommand {
  Run,      // start, or hand the request to the program already running
  Help,     // the usage on standard output, status 0
  Version,  // the name and version on standard output, status 0
  Error,    // the error line and the usage on standard error, status 2
};

struct TCommandLine {
  TCommand command = TCommand::Run;
  bool newNote = false;  // --new
  std::string error;     // for Error: one line, without its line break
};

// `arguments` without the program's name; `toolkitOptions` are the toolkit's
// own, each followed by a value, and pass unread. The first --help or
// --version ends the reading; so does the first argument that is not ours,
// as an error.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& toolkitOptions);

// Whole lines, each ending in a line break.
std::string UsageText();
std::string VersionText();

}  // namespace app
