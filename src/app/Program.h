// The program's entry, in steps that the tests can run one by one.
#pragma once

namespace tk {
class TApplication;
}

namespace app {

class TPinlet;

// Gives the application object its title and the program icon.
void InitApplication(tk::TApplication& application);

// Makes the main window. When that fails (the tray refused the icon) the error
// box shows why and nullptr comes back; the store is not touched.
TPinlet* CreateMainWindow(tk::TApplication& application);

// After the loop: stops the start-up timer and the tray icon, saves the
// store, then hides every window and destroys the main window (which saves
// again only what changed since).
void EndProgram(TPinlet* mainWindow);

// The whole program; returns the process's exit status.
int RunProgram(int& argc, char** argv);

}  // namespace app
