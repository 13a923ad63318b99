#include "toolkit/Object.h"

#include <algorithm>

namespace tk {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->Insert(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) owner_->Remove(this);
}

void TComponent::DestroyComponents() {
  while (!owned_.empty()) {
    TComponent* c = owned_.back();
    delete c;  // its destructor removes it from owned_
  }
}

void TComponent::Insert(TComponent* c) { owned_.push_back(c); }

void TComponent::Remove(TComponent* c) {
  auto it = std::find(owned_.rbegin(), owned_.rend(), c);
  if (it != owned_.rend()) owned_.erase(std::next(it).base());
}

}  // namespace tk
