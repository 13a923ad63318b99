// Message boxes that record what they would show and return at once.
#pragma once
#include <string>
#include <vector>

#include "toolkit/Platform.h"

namespace fakes {

struct FakeMessageBoxes : tk::IMessageBoxes {
  struct Box {
    std::string text;
    std::string caption;
    tk::TMessageKind kind;
  };
  std::vector<Box> shown;

  void Show(const std::string& text, const std::string& caption, tk::TMessageKind kind) override {
    shown.push_back({text, caption, kind});
  }
};

}  // namespace fakes
