#pragma once
#include "toolkit/Application.h"

namespace tk::qt {

// The application's loop. Quit ends it and every loop nested in it (menus,
// message boxes); modal showings end through Application->Terminated().
class QtEventLoop final : public IEventLoop {
 public:
  void Run() override;
  void Quit() override;
  void ProcessMessages() override;

 private:
  int running_ = 0;
};

}  // namespace tk::qt
