// An application object of its own for one test, so that terminating it leaves
// the suite's application untouched; it uses the backend's loop.
#pragma once
#include <memory>

#include "toolkit/Application.h"

struct FreshApplication {
  FreshApplication() : saved(tk::Application) {
    tk::Application = nullptr;
    app = std::make_unique<tk::TApplication>();
    app->SetEventLoop(saved->EventLoop());
  }
  ~FreshApplication() {
    app.reset();
    tk::Application = saved;
  }
  FreshApplication(const FreshApplication&) = delete;
  FreshApplication& operator=(const FreshApplication&) = delete;

  tk::TApplication* saved;
  std::unique_ptr<tk::TApplication> app;
};
