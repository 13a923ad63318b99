// The real platform objects a backend owns while it exists, for the slots of
// Platform.h and Menus.h. Portable: both backends use it.
#pragma once
#include <functional>
#include <memory>

#include "toolkit/Menus.h"
#include "toolkit/Platform.h"

namespace tk {

class TPlatformObjects {
 public:
  TPlatformObjects() = default;
  ~TPlatformObjects() { Uninstall(); }
  TPlatformObjects(const TPlatformObjects&) = delete;
  TPlatformObjects& operator=(const TPlatformObjects&) = delete;

  // Makes each real object only for a slot that is still empty and installs
  // it there, so that a test's fakes stay in place. The shell comes from
  // `makeShell`, the others from their default constructors.
  template <class Pointer, class Keyboard, class Boxes, class Screen, class Presenter, class Memory>
  void InstallIfEmpty(const std::function<std::unique_ptr<IShell>()>& makeShell) {
    Put(HasPointer(), pointer_, &SetPointer, [] { return std::make_unique<Pointer>(); });
    Put(HasKeyboard(), keyboard_, &SetKeyboard, [] { return std::make_unique<Keyboard>(); });
    Put(HasMessageBoxes(), boxes_, &SetMessageBoxes, [] { return std::make_unique<Boxes>(); });
    Put(HasScreen(), screen_, &SetScreen, [] { return std::make_unique<Screen>(); });
    Put(HasMemory(), memory_, &SetMemory, [] { return std::make_unique<Memory>(); });
    Put(HasPopupPresenter(), presenter_, &SetPopupPresenter,
        [] { return std::make_unique<Presenter>(); });
    Put(HasShell(), shell_, &SetShell, makeShell);
  }

  // Only what is still ours leaves its slot (a fake installed since stays);
  // then every object of ours is freed.
  void Uninstall();

 private:
  template <class Iface, class Make>
  static void Put(bool has, std::unique_ptr<Iface>& mine, void (*set)(Iface*), const Make& make) {
    if (has) return;
    mine = make();
    set(mine.get());
  }

  std::unique_ptr<IShell> shell_;
  std::unique_ptr<IPointer> pointer_;
  std::unique_ptr<IKeyboard> keyboard_;
  std::unique_ptr<IMessageBoxes> boxes_;
  std::unique_ptr<IScreen> screen_;
  std::unique_ptr<IMemory> memory_;
  std::unique_ptr<IPopupPresenter> presenter_;
};

}  // namespace tk
