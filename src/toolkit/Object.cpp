/*
 * Ties components to their owner: the constructor enters them in its list, the destructor takes
 * them out.
 */
#include "toolkit/Object.h"

#include "toolkit/EraseFromEitherEnd.h"

namespace tk {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->Insert(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) owner_->Remove(this);
}

void TComponent::DestroyComponents() {
  // Reads the list afresh each round, since deleting one component may free others in it.
  while (!owned_.empty()) {
    TComponent* c = owned_.back();
    delete c;  // its destructor removes it from owned_
  }
}

void TComponent::Insert(TComponent* c) { owned_.push_back(c); }

void TComponent::Remove(TComponent* c) { EraseFromEitherEnd(owned_, c); }

}  // namespace tk
