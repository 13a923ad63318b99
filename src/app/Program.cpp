#include "app/Program.h"

#include <csignal>
#include <cstdlib>

#include "about/Pictures.h"
#include "app/Pinlet.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Exceptions.h"

namespace app {
namespace {

// The main window while the loop runs, for a process that ends from inside
// the toolkit: Qt ends it with exit(1) when the X connection breaks, where
// atexit handlers still run but nothing on the stack is destroyed.
TPinlet* gRunning = nullptr;

void SaveAtExit() {
  if (gRunning) gRunning->SaveAtAbruptEnd();
}

}  // namespace

void InitApplication(tk::TApplication& application) {
  application.SetTitle("Vimo Pinlet");
  application.Icon().LoadFromBytes(about::ProgramIconFile());
}

TPinlet* CreateMainWindow(tk::TApplication& application) {
  try {
    return new TPinlet(&application);
  } catch (const std::exception& e) {
    application.ShowException(e);
    return nullptr;
  }
}

void EndProgram(TPinlet* mainWindow) {
  // The store first: the windows and the display may be going already.
  if (mainWindow) tk::Dispatch([mainWindow] { mainWindow->SaveBeforeEnd(); });
  for (tk::TForm* form : tk::TForm::Forms()) form->Hide();
  // Let the toolkit finish what hiding queued: a window destroyed with queued
  // work costs a search through the whole queue, which grows with every note.
  if (tk::Application) tk::Application->ProcessMessages();
  if (gRunning == mainWindow) gRunning = nullptr;
  delete mainWindow;
}

int RunProgram(int& argc, char** argv) {
  // Before the toolkit starts any thread, so every thread inherits the mask.
  tk::BlockTerminationSignals();
#ifdef SIGXFSZ
  // A save past the file-size limit must fail with the error box and leave the
  // old store, not kill the program halfway through its shut-down.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
  // A reader that went away is an error of that write, not the program's end.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  tk::TApplication application;
  tk::TBackend backend(argc, argv);
  InitApplication(application);
  // A signal or the session's end quits the loop; the save below runs as for "Exit".
  tk::WatchTermination([&application] { application.Terminate(); });
  TPinlet* mainWindow = CreateMainWindow(application);
  if (!mainWindow) return 1;
  gRunning = mainWindow;
  static const bool registered = std::atexit(&SaveAtExit) == 0;
  (void)registered;
  application.Run();
  EndProgram(mainWindow);
  return 0;
}

}  // namespace app
