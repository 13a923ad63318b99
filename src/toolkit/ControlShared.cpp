// The members of TControl that ask the platform nothing of their own: one side
// of the bounds at a time, and the font a control shows.
#include "toolkit/BackendHooks.h"
#include "toolkit/Controls.h"

namespace tk {

void TControl::SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
void TControl::SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
void TControl::SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
void TControl::SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }

// Its own font, or else its parent's.
const TFont& TControl::Font() const {
  if (const TFont* own = backend::OwnFont(Impl())) return *own;
  if (parent_) return parent_->Font();
  static const TFont standard;
  return standard;
}

}  // namespace tk
