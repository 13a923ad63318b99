// A Linux program always has its standard streams; without a terminal they go
// wherever the session sends them.
#include <cstdio>

#include "toolkit/Console.h"

namespace tk {

void WriteOut(TConsoleStream stream, const std::string& text, bool) {
  std::FILE* out = stream == TConsoleStream::Output ? stdout : stderr;
  std::fputs(text.c_str(), out);
  std::fflush(out);
}

const std::vector<std::string>& ToolkitOptions() {
  // Qt reads each with one dash or two.
  static const std::vector<std::string> options = {"-session", "--session", "-display", "--display"};
  return options;
}

}  // namespace tk
