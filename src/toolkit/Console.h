// What the command line needs of the platform: where its answers go, and the
// options the toolkit reads from the command line itself.
#pragma once
#include <string>
#include <vector>

namespace tk {

enum class TConsoleStream { Output, Error };

// Writes `text` (whole lines) to the program's standard output or error. A
// program started without either (a Windows program opened from the desktop)
// shows the text in a message box when `boxWithoutConsole` is set, and drops
// it otherwise.
void WriteOut(TConsoleStream stream, const std::string& text, bool boxWithoutConsole);

// Options the toolkit takes from the command line, each with a value after it
// (the session manager restarts an X program with "-session <id>"). The
// program lets them pass.
const std::vector<std::string>& ToolkitOptions();

}  // namespace tk
