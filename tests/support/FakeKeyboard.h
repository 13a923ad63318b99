// Keys held down as the test says; journals every read ("key:16").
#pragma once
#include <set>
#include <string>
#include <vector>

#include "toolkit/Platform.h"

namespace fakes {

struct FakeKeyboard : tk::IKeyboard {
  std::set<int> down;  // virtual keys held
  std::vector<int> reads;
  std::vector<std::string>* journal = nullptr;

  tk::SHORT KeyState(int virtualKey) override {
    reads.push_back(virtualKey);
    if (journal) journal->push_back("key:" + std::to_string(virtualKey));
    // A held key has its high bit set, as the real call gives it.
    return down.count(virtualKey) ? static_cast<tk::SHORT>(0x8001) : 0;
  }
};

}  // namespace fakes
