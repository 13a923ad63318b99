#pragma once
#include "toolkit/Platform.h"

namespace tk::qt {

// The primary display's size; 0 while there is none.
class QtScreen final : public IScreen {
 public:
  int Width() override;
  int Height() override;
};

}  // namespace tk::qt
