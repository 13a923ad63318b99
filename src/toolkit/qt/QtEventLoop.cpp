#include "toolkit/qt/QtEventLoop.h"

#include <QApplication>

namespace tk::qt {

void QtEventLoop::Run() {
  ++running_;
  QApplication::exec();
  --running_;
}

// exit() rather than quit(): quit() would first close every window. Outside
// Run nothing is asked of Qt: its exit() would make every later nested loop
// (a menu, a message box) return at once until the next Run.
void QtEventLoop::Quit() {
  if (running_ > 0) QCoreApplication::exit(0);
}

void QtEventLoop::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace tk::qt
