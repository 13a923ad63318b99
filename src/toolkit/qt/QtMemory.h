#pragma once
#include "toolkit/Platform.h"

namespace tk::qt {

// glibc's malloc_trim, queued behind the freeing of the forms released so far
// (their deletes are queued to the application object too).
class QtMemory final : public IMemory {
 public:
  void GiveBack() override;
};

}  // namespace tk::qt
