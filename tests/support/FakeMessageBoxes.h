// Message boxes that record what they would show and return at once.
#pragma once
#include <functional>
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
  // What the user does while a box is up, before pressing its button.
  std::function<void(const Box&)> whileShown;

  void Show(const std::string& text, const std::string& caption, tk::TMessageKind kind) override {
    shown.push_back({text, caption, kind});
    if (whileShown) whileShown(shown.back());
  }
};

}  // namespace fakes
