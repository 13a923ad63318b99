// Places the system names. Only what a backend can answer lives here.
#pragma once
#include <string>

namespace tk {

#ifdef _WIN32
// The Windows directory, where a bare INI file name is resolved; no trailing
// separator. Provided by the Windows backend.
std::string WindowsDirectory();
#endif

}  // namespace tk
