// Base objects: ownership follows the owner, as in the rest of the program.
#pragma once
#include <vector>

namespace tk {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// A component made with an owner is destroyed with it unless freed before.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return owned_; }

 protected:
  // Frees what this component owns, newest first; derived destructors call it
  // when owned components still need their derived part.
  void DestroyComponents();

 private:
  void Insert(TComponent* c);
  void Remove(TComponent* c);

  TComponent* owner_;
  std::vector<TComponent*> owned_;
};

}  // namespace tk
