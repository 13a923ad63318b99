// A primary display of a size the test chooses; counts the reads.
#pragma once
#include "toolkit/Platform.h"

namespace about_tests {

struct FakeScreen : tk::IScreen {
  int width = 1024;
  int height = 768;
  int reads = 0;

  int Width() override {
    ++reads;
    return width;
  }
  int Height() override {
    ++reads;
    return height;
  }
};

}  // namespace about_tests
