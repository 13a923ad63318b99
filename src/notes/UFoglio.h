// The note window: a small yellow tool window filled by its editor, whose only
// command of its own, "Exit" on the editor's context menu, makes it a tombstone.
#pragma once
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
  // place or size, or its own Exit.
  tk::TNotifyEvent OnEdited;

  // What the register and the store use.
  std::string Caption() const override { return TForm::Caption(); }
  void SetCaption(const std::string& caption) override { TForm::SetCaption(caption); }
  bool Visible() const override { return TForm::Visible(); }
  void SetVisible(bool visible) override { TForm::SetVisible(visible); }
  bool StayOnTop() const override { return FormStyle() == tk::fsStayOnTop; }
  void SetStayOnTop(bool onTop) override { SetFormStyle(onTop ? tk::fsStayOnTop : tk::fsNormal); }
  int Left() const override { return TForm::Left(); }
  int Top() const override { return TForm::Top(); }
  int Width() const override { return TForm::Width(); }
  int Height() const override { return TForm::Height(); }
  void SetLeft(int value) override { TForm::SetLeft(value); }
  void SetTop(int value) override { TForm::SetTop(value); }
  void SetWidth(int value) override { TForm::SetWidth(value); }
  void SetHeight(int value) override { TForm::SetHeight(value); }
  int LineCount() const override;
  std::string Line(int index) const override;
  void AddLine(const std::string& line) override;

 private:
  void Edited();
};

}  // namespace notes
