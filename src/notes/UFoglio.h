// The note window: a small yellow tool window filled by its editor, whose only
// command of its own, "Exit" on the editor's context menu, makes it a tombstone.
#pragma once
#include <cstdint>
#include <string>

#include "notes/Note.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"

namespace notes {

// TTFoglio (from "foglio", a sheet of paper), in the unit UFoglio: the note window.
class TTFoglio : public tk::TForm, public INote {
 public:
  // Made hidden, from the window's fixed layout, then FormCreate runs.
  explicit TTFoglio(tk::TComponent* owner);
  ~TTFoglio() override;

  // Components, in the order of the form's definition.
  tk::TMemo* Memo1;
  tk::TPopupMenu* PopupMenu1;
  tk::TMenuItem* Exit1;

  void FormCreate(tk::TObject* Sender);
  void FormResize(tk::TObject* Sender);
  void Exit1Click(tk::TObject* Sender);

  // After the user changed what the store keeps of the note: its text, its
  // place or size, or its own Exit; or after a new font or style wrapped its
  // lines anew.
  tk::TNotifyEvent OnEdited;
  // After its own Exit made it a tombstone (and OnEdited told of that): the
  // window may be freed once the command is done.
  tk::TNotifyEvent OnDeleted;

  // What the register and the store use.
  std::string Caption() const override { return TForm::Caption(); }
  void SetCaption(const std::string& caption) override {
    Touch();
    TForm::SetCaption(caption);
  }
  bool Visible() const override { return TForm::Visible(); }
  // Shows a note whose place is out of reach of every display where it can be
  // reached; Left and Top go on giving the place it had until it is moved.
  void SetVisible(bool visible) override;
  bool StayOnTop() const override { return FormStyle() == tk::fsStayOnTop; }
  void SetStayOnTop(bool onTop) override {
    Touch();
    SetFormStyle(onTop ? tk::fsStayOnTop : tk::fsNormal);
  }
  int Left() const override { return PlaceKept() ? FKeptPlace.Left : TForm::Left(); }
  int Top() const override { return PlaceKept() ? FKeptPlace.Top : TForm::Top(); }
  // A size larger than the virtual desktop is shown at the desktop's size,
  // but reads as the size given until the window is resized.
  int Width() const override { return FWidth.Read(TForm::Width()); }
  int Height() const override { return FHeight.Read(TForm::Height()); }
  void SetLeft(int value) override {
    Touch();
    PlaceAt(value, GivenPlace().Y, TForm::Visible());
  }
  void SetTop(int value) override {
    Touch();
    PlaceAt(GivenPlace().X, value, TForm::Visible());
  }
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  int LineCount() const override;
  std::string Line(int index) const override;
  void AddLine(const std::string& line) override;
  std::uint64_t Stamp() const override { return FStamp; }

 private:
  // Every change of the text, the place, the size (which wraps the displayed
  // lines anew), the style or the visibility takes a new stamp, and so does
  // every new wrap of the lines.
  void Touch() { FStamp = NewStamp(); }
  std::uint64_t FStamp = NewStamp();
  void Edited();
  // The place given to the note, while it stands where it was brought to be
  // reached (Shown); moving it from there makes its new place its own.
  struct TKeptPlace {
    bool Kept = false;
    int Left = 0, Top = 0;
    int ShownLeft = 0, ShownTop = 0;
  };
  TKeptPlace FKeptPlace;
  bool PlaceKept() const;
  // The place the program gave the note, kept or the window's own.
  tk::TPoint GivenPlace() const;
  // Gives the note that place; one on the screen stands where it can be reached.
  void PlaceAt(int left, int top, bool onScreen);

  // A size given and the smaller one the window was given for it.
  struct TBoundedSize {
    int given = 0;
    int shown = -1;  // -1: the window has the size given
    int Read(int actual) const { return shown >= 0 && actual == shown ? given : actual; }
  };
  TBoundedSize FWidth, FHeight;
};

}  // namespace notes
