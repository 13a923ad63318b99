// Counts the requests to give memory back.
#pragma once
#include "toolkit/Platform.h"

namespace fakes {

struct FakeMemory : tk::IMemory {
  int giveBacks = 0;
  void GiveBack() override { ++giveBacks; }
};

}  // namespace fakes
