/*
 * Keeps the application's state flags and passes loop and box calls on to the backend's objects.
 * Dispatch links handlers to the error box: a std::exception that leaves one goes to ShowException
 * on the global Application, which is the first TApplication made.
 */
#include "toolkit/Application.h"

#include "toolkit/Exceptions.h"
#include "toolkit/Messages.h"
#include "toolkit/Platform.h"

namespace tk {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
  // Both callbacks hold `this`, so the destructor unregisters the window first. A show command
  // changes the flag without raising OnMinimize or OnRestore.
  handle_ = RegisterWindow({[this] { return windowVisible_; },
                            [this](int command) { windowVisible_ = command != SW_HIDE; }});
  if (!Application) Application = this;
}

TApplication::~TApplication() {
  UnregisterWindow(handle_);
  DestroyComponents();
  if (Application == this) Application = nullptr;
}

void TApplication::Minimize() {
  windowVisible_ = false;
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  windowVisible_ = true;
  if (OnRestore) OnRestore(this);
}

void TApplication::Run() {
  if (loop_ && !terminated_) loop_->Run();
}

void TApplication::Terminate() {
  // Run tests this flag, so a Terminate that comes before Run keeps the loop from starting.
  terminated_ = true;
  if (loop_) loop_->Quit();
}

void TApplication::ProcessMessages() {
  if (loop_) loop_->ProcessMessages();
}

namespace {
// Counts a box for as long as it is open, however it ends.
struct OpenBox {
  explicit OpenBox(int& count) : count_(count) { ++count_; }
  ~OpenBox() { --count_; }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;
  int& count_;
};
}  // namespace

void TApplication::ShowException(const std::exception& e) {
  OpenBox open(boxesOpen_);
  MessageBoxes().Show(ErrorBoxText(e.what()), title_, TMessageKind::Stop);
}

void TApplication::ShowMessage(const std::string& text) {
  OpenBox open(boxesOpen_);
  MessageBoxes().Show(text, title_, TMessageKind::Plain);
}

void Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    if (Application && HasMessageBoxes()) {
      Application->ShowException(e);
    } else {
      // With no application or message boxes there is nowhere to show it, so the same exception
      // goes on to the caller.
      throw;
    }
  }
}

}  // namespace tk
