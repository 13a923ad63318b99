#include "app/Program.h"

#include <csignal>

#include "about/Pictures.h"
#include "app/Pinlet.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Exceptions.h"

namespace app {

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
  for (tk::TForm* form : tk::TForm::Forms()) form->Hide();
  // Let the toolkit finish what hiding queued: a window destroyed with queued
  // work costs a search through the whole queue, which grows with every note.
  if (tk::Application) tk::Application->ProcessMessages();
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
  tk::TApplication application;
  tk::TBackend backend(argc, argv);
  InitApplication(application);
  // A signal or the session's end quits the loop; the save below runs as for "Exit".
  tk::WatchTermination([&application] { application.Terminate(); });
  TPinlet* mainWindow = CreateMainWindow(application);
  if (!mainWindow) return 1;
  application.Run();
  EndProgram(mainWindow);
  return 0;
}

}  // namespace app
