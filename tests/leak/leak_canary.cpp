// Leaks on purpose, from a timer event inside the toolkit's message loop. The
// leak test runs it with the options and suppressions it gives the program: the
// leak must be reported, and none of the suppressions may hide it (a suppression
// naming a library that every event passes through would hide leaks of ours too).
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Timer.h"

namespace {

// The last block made is kept only here, and cleared, so nothing points to any block.
char* volatile lastBlock = nullptr;

void LeakFromTimerEvent() {
  for (int i = 0; i < 8; ++i) {
    lastBlock = new char[256];
    lastBlock[0] = static_cast<char>(i);
  }
  lastBlock = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  tk::TApplication application;
  tk::TBackend backend(argc, argv);
  tk::TTimer timer(&application);
  timer.SetInterval(10);
  timer.OnTimer = [&](tk::TObject*) {
    timer.SetEnabled(false);
    LeakFromTimerEvent();
    application.Terminate();
  };
  application.Run();
  return 0;
}
