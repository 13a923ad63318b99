// Windows and controls. The classes are declared here once; each backend
// (src/toolkit/qt, src/toolkit/win32) defines their members, behind Impl,
// except TControl's SetLeft, SetTop, SetWidth, SetHeight and Font, defined once
// in ControlShared.cpp.
#pragma once
#include <memory>
#include <string>

#include "toolkit/Events.h"
#include "toolkit/Icon.h"
#include "toolkit/Object.h"
#include "toolkit/Types.h"

namespace tk {

class TPopupMenu;
class TWinControl;

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels
  TColor Color = clWindowText;
};

// The backend's part of a control.
struct ControlImpl;

class TControl : public TComponent {
 public:
  ~TControl() override;

  // Position in the parent's client area (screen pixels for a top-level window)
  // and size; readable and settable whether shown or not.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetBounds(int left, int top, int width, int height);

  TWinControl* Parent() const { return parent_; }
  void SetColor(TColor color);
  TColor Color() const;
  void SetFont(const TFont& font);
  const TFont& Font() const;

  ControlImpl& Impl() const { return *impl_; }

 protected:
  TControl(TComponent* owner, TWinControl* parent, std::unique_ptr<ControlImpl> impl);

 private:
  TWinControl* parent_;
  std::unique_ptr<ControlImpl> impl_;
};

// A control that can hold others and take the focus.
class TWinControl : public TControl {
 public:
  void SetFocus();
  bool Focused() const;

 protected:
  using TControl::TControl;
};

// The lines of an editor as it displays them.
class TStrings {
 public:
  virtual ~TStrings() = default;
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Add(const std::string& line) = 0;  // the text and a line break, at the end
  virtual void Clear() = 0;
  std::string operator[](int index) const { return Get(index); }
};

// A borderless multi-line plain-text editor; words wrap at the right edge,
// Enter starts a new line, no scroll bars, no length limit.
class TMemo : public TWinControl {
 public:
  TMemo(TComponent* owner, TWinControl* parent);
  ~TMemo() override;
  TStrings& Lines();
  const TStrings& Lines() const;
  std::string Text() const;
  // Opened by the secondary button at the pointer.
  void SetPopupMenu(TPopupMenu* menu);
  TPopupMenu* PopupMenu() const { return popup_; }
  // After the user changed the text (typing, a paste, a cut, a drop); the
  // program's own Lines().Add and Clear raise none.
  TNotifyEvent OnChange;
  // After the displayed lines, once read, came to wrap differently while the
  // text and the width stayed as they were: a font, style or margins of the
  // desktop reached the memo (never on a backend whose memo keeps its own).
  // The program's own SetFont may raise it too.
  TNotifyEvent OnRewrap;

 private:
  TPopupMenu* popup_ = nullptr;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  TPanel(TComponent* owner, TWinControl* parent);
  // One pixel each, the outer bevel outside the inner, no border between them.
  void SetBevels(TBevelCut outer, TBevelCut inner);
  TBevelCut BevelOuter() const;
  TBevelCut BevelInner() const;
};

// Text on its parent's background; takes no input. With AutoSize (the default)
// it sizes itself to its text, keeping its left edge.
class TLabel : public TControl {
 public:
  TLabel(TComponent* owner, TWinControl* parent);
  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
};

// A picture from a device-independent bitmap file; Stretch fills the whole box.
class TImage : public TControl {
 public:
  TImage(TComponent* owner, TWinControl* parent);
  void SetPicture(const ImageBytes& bitmapFile);
  void SetStretch(bool stretch);
  bool Stretch() const;
};

class TButton : public TWinControl {
 public:
  TButton(TComponent* owner, TWinControl* parent);
  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  TNotifyEvent OnClick;
  void Click();  // what a press does: OnClick through the error box
};

}  // namespace tk
