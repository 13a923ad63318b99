#pragma once
#include "toolkit/Platform.h"

namespace tk::qt {

// The primary display's size; 0 while there is none. The displays in Qt's
// (logical) pixels, as window places are. The stacking as the X server has it.
class QtScreen final : public IScreen {
 public:
  int Width() override;
  int Height() override;
  std::vector<TRect> Displays() override;
  std::vector<TForm*> BottomFirst(const std::vector<TForm*>& forms) override;
};

}  // namespace tk::qt
