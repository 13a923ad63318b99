// The Qt backend's start and end: the QApplication, the real platform objects in
// every slot still empty, and the watch for the end of the session.
#include "toolkit/Backend.h"

#include <QApplication>
#include <QFont>
#include <QSocketNotifier>
#include <QStringList>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "toolkit/Application.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/Platform.h"
#include "toolkit/PlatformObjects.h"
#include "toolkit/qt/QtEventLoop.h"
#include "toolkit/qt/QtImpl.h"
#include "toolkit/qt/QtCaretRest.h"
#include "toolkit/qt/QtEnding.h"
#include "toolkit/qt/QtHeapCache.h"
#include "toolkit/qt/QtInput.h"
#include "toolkit/qt/QtMemory.h"
#include "toolkit/qt/QtMessageBoxes.h"
#include "toolkit/qt/QtPopupPresenter.h"
#include "toolkit/qt/QtScaleChange.h"
#include "toolkit/qt/QtScreen.h"
#include "toolkit/qt/QtSessionBus.h"
#include "toolkit/qt/QtShell.h"
#include "toolkit/qt/QtUnheardAccessibility.h"

namespace tk {
namespace {

struct BackendState {
  QApplication* app = nullptr;
  bool ownsApp = false;
  TPlatformObjects platform;
  qt::QtEventLoop loop;
  std::unique_ptr<qt::CaretRest> caretRest;
  std::unique_ptr<qt::UnheardAccessibility> unheardAccessibility;
  std::unique_ptr<qt::ScaleFollower> scaleFollower;
  // The termination watch.
  std::function<void()> onEnd;
  int signalFd = -1;
  QSocketNotifier* notifier = nullptr;
  QMetaObject::Connection commitData;
};

BackendState* gState = nullptr;

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPWR, SIGXCPU,
                     SIGVTALRM})
    sigaddset(&set, signal);
  return set;
}

// A child starts with the signals as a program normally has them.
void UnblockInChild() {
  const sigset_t set = TerminationSignals();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Under Wayland positions cannot be set and there is no tray of the kind Qt
// embeds into; the X server of the session (XWayland) has both.
void PreferX11UnderWayland() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("WAYLAND_DISPLAY") && set("DISPLAY") && !set("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

// Each window's shared-memory image costs a wait for the X server when it is
// made and again when it goes; for a thousand small note windows those waits
// cost more than sending their pixels. A setting of the user's own is kept.
void SendPixelsToX11() {
  if (!std::getenv("QT_XCB_NO_MITSHM")) setenv("QT_XCB_NO_MITSHM", "1", 1);
}

// With the X input extension Qt selects its input events on every window and
// waits for the server to confirm each selection; with a thousand notes that
// was a third of the start-up. Notes need only presses, moves, the wheel and
// keys, which the core protocol carries; touch screens and tablets reach them
// as the pointer the server makes of them. A setting of the user's own is kept.
void UseCoreInput() {
  if (!std::getenv("QT_XCB_NO_XI2")) setenv("QT_XCB_NO_XI2", "1", 1);
}

void RunOnEnd() {
  if (!gState || !gState->onEnd) return;
  const std::function<void()> onEnd = gState->onEnd;
  qt::Guarded(onEnd);
}

// Takes every waiting signal; true when there was one.
bool TakeSignals(int fd) {
  signalfd_siginfo info;
  bool any = false;
  while (read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) any = true;
  return any;
}

void StopWatching(BackendState& s) {
  if (s.commitData) QObject::disconnect(s.commitData);
  delete s.notifier;
  s.notifier = nullptr;
  if (s.signalFd >= 0) close(s.signalFd);
  s.signalFd = -1;
  s.onEnd = nullptr;
}

}  // namespace

TBackend::TBackend(int& argc, char** argv) {
  if (gState) throw std::logic_error("a toolkit backend exists already");
  auto state = std::make_unique<BackendState>();
  PreferX11UnderWayland();
  qt::KeepDBusFromStartingABus();
  SendPixelsToX11();
  UseCoreInput();
  qt::ShareTheMainHeap();
  if (!qApp) {
    state->app = new QApplication(argc, argv);
    state->ownsApp = true;
  }
  // The program lives in the tray: closing or hiding a window never ends it.
  QApplication::setQuitOnLastWindowClosed(false);
  // The windows' font, on systems that lack it: a sans serif of the same pixel height.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                              QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                              QStringLiteral("Nimbus Sans")});

  state->caretRest = std::make_unique<qt::CaretRest>(nullptr);
  state->unheardAccessibility = std::make_unique<qt::UnheardAccessibility>(nullptr);
  state->scaleFollower = std::make_unique<qt::ScaleFollower>(nullptr);

  state->platform.InstallIfEmpty<qt::QtPointer, qt::QtKeyboard, qt::QtMessageBoxes, qt::QtScreen,
                                 qt::QtPopupPresenter, qt::QtMemory>(
      [] { return std::unique_ptr<IShell>(qt::CreateShell()); });
  gState = state.release();
  // An application made later gets the loop when it makes its first form.
  if (Application && !Application->EventLoop()) Application->SetEventLoop(&gState->loop);
}

TBackend::~TBackend() {
  BackendState* s = gState;
  StopWatching(*s);
  // The loop is taken back whether this backend gave it or a form made later did.
  if (Application && Application->EventLoop() == &s->loop) Application->SetEventLoop(nullptr);
  // The platform objects go while the QApplication is still there.
  s->platform.Uninstall();
  // What they handed to the loop to free later (a tray icon taken away, its
  // exported menu) is freed now: no loop runs after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  s->caretRest.reset();
  s->unheardAccessibility.reset();
  s->scaleFollower.reset();
  gState = nullptr;
#if defined(__GLIBC__)
  // The freed notes' pages go back to the system now, while the X server may
  // still be taking their windows down, not at the process's end after the
  // wait below (a tenth of a second with ten thousand notes).
  malloc_trim(0);
#endif
  qt::WaitForTheEndsRequests();
  // Forms that still exist hold widgets, which need the QApplication until
  // they are freed: it is then left for the process's end.
  if (s->ownsApp && TForm::Forms().empty()) delete s->app;
  delete s;
}

void BlockTerminationSignals() {
  const sigset_t set = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  static const bool registered = [] {
    pthread_atfork(nullptr, nullptr, &UnblockInChild);
    return true;
  }();
  (void)registered;
}

void WatchTermination(std::function<void()> onEnd) {
  if (!gState || !qApp) throw std::logic_error("WatchTermination needs a toolkit backend");
  BlockTerminationSignals();
  gState->onEnd = std::move(onEnd);
  if (gState->signalFd < 0) {
    const sigset_t set = TerminationSignals();
    const int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) throw Exception(std::string("signalfd failed: ") + std::strerror(errno));
    gState->signalFd = fd;
    gState->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(gState->notifier, &QSocketNotifier::activated, gState->notifier, [fd] {
      if (TakeSignals(fd)) RunOnEnd();
    });
  }
#ifndef QT_NO_SESSIONMANAGER
  if (!gState->commitData)
    gState->commitData = QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                                          [](QSessionManager&) { RunOnEnd(); });
#endif
}

void CheckTermination() {
  if (gState && gState->signalFd >= 0 && TakeSignals(gState->signalFd)) RunOnEnd();
}

}  // namespace tk

namespace tk {

IEventLoop* BackendLoop() { return gState ? &gState->loop : nullptr; }

}  // namespace tk
