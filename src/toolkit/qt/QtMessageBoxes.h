#pragma once
#include "toolkit/Platform.h"

namespace tk::qt {

// A QMessageBox with one "OK" button; Stop shows the critical icon. It stays
// above the program's stay-on-top windows and blocks input to them.
class QtMessageBoxes final : public IMessageBoxes {
 public:
  void Show(const std::string& text, const std::string& caption, TMessageKind kind) override;
};

}  // namespace tk::qt
