// A pointer at a position the test sets; counts and journals every read.
#pragma once
#include <string>
#include <vector>

#include "toolkit/Platform.h"

namespace fakes {

struct FakePointer : tk::IPointer {
  tk::TPoint position{0, 0};
  int reads = 0;
  std::vector<std::string>* journal = nullptr;

  tk::TPoint CursorPos() override {
    ++reads;
    if (journal) journal->push_back("cursor");
    return position;
  }
};

}  // namespace fakes
