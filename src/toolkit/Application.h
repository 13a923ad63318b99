// The application object: title, icon, its own hidden application window with
// one minimize and one restore notification, the message loop and the boxes.
#pragma once
#include <exception>
#include <functional>
#include <string>

#include "toolkit/Events.h"
#include "toolkit/Icon.h"
#include "toolkit/Object.h"
#include "toolkit/Types.h"

namespace tk {

class TForm;

// The backend's message loop.
class IEventLoop {
 public:
  virtual ~IEventLoop() = default;
  virtual void Run() = 0;        // until Quit
  virtual void Quit() = 0;       // ends Run (and any modal loop, which watches Terminated)
  virtual void ProcessMessages() = 0;  // handles what is pending, then returns
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  TIcon& Icon() { return icon_; }

  // The application's own top-level window, which would carry the taskbar button.
  HWND Handle() const { return handle_; }
  bool WindowVisible() const { return windowVisible_; }

  // Single slots, raised after the application has minimized or restored itself.
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;
  void Minimize();
  void Restore();

  // The first form made becomes the main form; closing it ends the loop.
  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* form) { mainForm_ = form; }

  // Picks the form that takes the activation when the active form is hidden
  // (closed, or a modal showing ended); the program's own rule. Unset, or
  // returning null, leaves the choice to the window system.
  std::function<TForm*()> NextActiveForm;

  void SetEventLoop(IEventLoop* loop) { loop_ = loop; }
  IEventLoop* EventLoop() const { return loop_; }
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();

  // The error box: stop icon, "OK", the title as caption, the full stop rule.
  void ShowException(const std::exception& e);
  // A plain message box with the title as caption.
  void ShowMessage(const std::string& text);
  // One of the two boxes above is open.
  bool BoxOpen() const { return boxesOpen_ > 0; }

 private:
  std::string title_;
  TIcon icon_;
  HWND handle_;
  bool windowVisible_ = true;
  TForm* mainForm_ = nullptr;
  IEventLoop* loop_ = nullptr;
  bool terminated_ = false;
  int boxesOpen_ = 0;
};

// The one application object, made by the entry (or a test).
extern TApplication* Application;

// Runs an event handler the way the loop does: an exception that leaves it is
// shown in the error box, the rest of the handler is skipped and the program goes on.
void Dispatch(const std::function<void()>& handler);

}  // namespace tk
