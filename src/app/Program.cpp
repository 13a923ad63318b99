#include "app/Program.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "about/Pictures.h"
#include "app/CommandLine.h"
#include "app/Pinlet.h"
#include "app/SingleProgram.h"
#include "store/StorePath.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Console.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormList.h"
#include "toolkit/InstanceGuard.h"
#include "toolkit/Platform.h"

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
  if (mainWindow) mainWindow->StopTimerAndTray();
  // The store first: the windows and the display may be going already.
  if (mainWindow) tk::Dispatch([mainWindow] { mainWindow->SaveBeforeEnd(); });
  // A copy: hiding may run code that makes or frees forms. The lowest window
  // first: taking a window off the screen costs the X server a look at every
  // window below it, and a thousand notes above one another would cost
  // seconds from the top down.
  const std::vector<tk::TForm*> forms =
      tk::HasScreen() ? tk::Screen().BottomFirst(tk::TForm::Forms()) : tk::TForm::Forms();
  for (tk::TForm* form : forms)
    if (tk::forms::Exists(form)) form->Hide();
  // Let the toolkit finish what hiding queued: a window destroyed with queued
  // work costs a search through the whole queue, which grows with every note.
  if (tk::Application) tk::Application->ProcessMessages();
  if (gRunning == mainWindow) gRunning = nullptr;
  delete mainWindow;
}

namespace {

// How long a start waits for the program that holds the store: one that ends
// closes its channel before its save, which may take seconds with many notes.
constexpr int kHandOverTries = 150;
constexpr auto kHandOverWait = std::chrono::milliseconds(100);

// Answers --help, --version and a wrong command line; false when the program is to run.
bool AnswerCommandLine(const TCommandLine& line, int& status) {
  switch (line.command) {
    case TCommand::Run:
      return false;
    case TCommand::Help:
      tk::WriteOut(tk::TConsoleStream::Output, UsageText(), true);
      status = 0;
      return true;
    case TCommand::Version:
      tk::WriteOut(tk::TConsoleStream::Output, VersionText(), true);
      status = 0;
      return true;
    case TCommand::Error:
      tk::WriteOut(tk::TConsoleStream::Error, line.error + "\n" + UsageText(), true);
      status = 2;
      return true;
  }
  return false;
}

}  // namespace

int RunProgram(int& argc, char** argv) {
  const TCommandLine line =
      ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), tk::ToolkitOptions());
  if (int status = 0; AnswerCommandLine(line, status)) return status;

  // One program per store: a later start hands its request over and ends.
  const tk::TInstanceRequest request = line.newNote ? tk::TInstanceRequest::NewNote : tk::TInstanceRequest::ShowAll;
  std::unique_ptr<tk::IInstanceGuard> guard = tk::CreateInstanceGuard(store::StoreFolder());
  switch (ClaimOrHandOver(*guard, request, [] { std::this_thread::sleep_for(kHandOverWait); }, kHandOverTries)) {
    case TStart::First:
      break;
    case TStart::HandedOver:
      tk::WriteOut(tk::TConsoleStream::Error, HandedOverText(request), false);
      return 0;
    case TStart::NoAnswer:
      tk::WriteOut(tk::TConsoleStream::Error, NoAnswerText(), true);
      return 1;
  }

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
  // A signal or the session's end quits the loop and writes the store at once,
  // as "Exit" does: the loop may take a while to wind down (a thousand windows'
  // pending work) and the display may be going with the session. While the
  // stored notes are being loaded the rest of them must come in first: the
  // save after the loop writes them all. It also writes what changed since.
  // The save comes before the loop is told to end, so that the error box of a
  // failed save waits for the user.
  tk::WatchTermination([&application] {
    if (gRunning && !gRunning->Loading()) tk::Dispatch([] { gRunning->SaveBeforeEnd(); });
    application.Terminate();
  });
  TPinlet* mainWindow = CreateMainWindow(application);
  if (!mainWindow) return 1;
  gRunning = mainWindow;
  static const bool registered = std::atexit(&SaveAtExit) == 0;
  (void)registered;
  {
    TPendingRequests requests(*mainWindow);
    if (line.newNote) requests.Add(tk::TInstanceRequest::NewNote);
    guard->Listen([&requests](tk::TInstanceRequest later) { requests.Add(later); });
    application.Run();
    // A start from now on waits until this program has saved and ended.
    guard->StopListening();
  }
  EndProgram(mainWindow);
  return 0;
}

}  // namespace app
