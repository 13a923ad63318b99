#include "notes/UFoglio.h"

#include <algorithm>

#include "notes/Tombstone.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Platform.h"
#include "toolkit/ScreenReach.h"

namespace notes {

TTFoglio::TTFoglio(tk::TComponent* owner) : tk::TForm(owner) {
  Memo1 = new tk::TMemo(this, this);
  PopupMenu1 = new tk::TPopupMenu(this);
  Exit1 = new tk::TMenuItem(this, "Exit");
  PopupMenu1->Items().Add(Exit1);
  Exit1->OnClick = [this](tk::TObject* s) { Exit1Click(s); };

  // The window.
  TForm::SetCaption("Pinlet");
  SetBorderStyle(tk::bsSizeToolWin);
  SetFormStyle(tk::fsStayOnTop);
  SetColor(tk::clYellow);
  SetFont(tk::TFont{"MS Sans Serif", -11, tk::clWindowText});
  if (tk::Application) SetIcon(tk::Application->Icon());
  TForm::SetLeft(21);
  TForm::SetTop(52);
  TForm::SetWidth(122);
  TForm::SetHeight(92);

  // The editor, in the window's font; FormCreate gives it the client area.
  Memo1->SetBounds(0, 0, 97, 57);
  Memo1->SetColor(tk::clYellow);
  Memo1->SetPopupMenu(PopupMenu1);
  SetActiveControl(Memo1);

  OnResize = [this](tk::TObject* s) {
    FormResize(s);
    Edited();
  };
  OnMove = [this](tk::TObject*) { Edited(); };
  Memo1->OnChange = [this](tk::TObject*) { Edited(); };
  // Lines the store may have read are no longer the ones displayed.
  Memo1->OnRewrap = [this](tk::TObject*) { Edited(); };
  tk::Dispatch([this] { FormCreate(this); });
}

TTFoglio::~TTFoglio() {
  OnResize = nullptr;
  OnMove = nullptr;
  OnEdited = nullptr;
  OnDeleted = nullptr;
  DestroyComponents();
}

void TTFoglio::FormCreate(tk::TObject* Sender) { FormResize(Sender); }

void TTFoglio::FormResize(tk::TObject*) {
  Memo1->SetWidth(ClientWidth());
  Memo1->SetHeight(ClientHeight());
}

void TTFoglio::Exit1Click(tk::TObject*) {
  Memo1->Lines().Clear();
  Memo1->Lines().Add(kDeletedCaption);
  TForm::SetCaption(kDeletedCaption);
  Close();
  Edited();
  if (OnDeleted) OnDeleted(this);
}

void TTFoglio::Edited() {
  Touch();
  if (OnEdited) OnEdited(this);
}

void TTFoglio::SetVisible(bool visible) {
  Touch();
  if (visible && !TForm::Visible()) {
    const tk::TPoint given = GivenPlace();
    PlaceAt(given.X, given.Y, true);
  }
  TForm::SetVisible(visible);
}

bool TTFoglio::PlaceKept() const {
  return FKeptPlace.Kept && TForm::Left() == FKeptPlace.ShownLeft && TForm::Top() == FKeptPlace.ShownTop;
}

tk::TPoint TTFoglio::GivenPlace() const {
  if (PlaceKept()) return {FKeptPlace.Left, FKeptPlace.Top};
  return {TForm::Left(), TForm::Top()};
}

void TTFoglio::PlaceAt(int left, int top, bool onScreen) {
  tk::TPoint at{left, top};
  if (onScreen && tk::HasScreen())
    at = tk::WithinReach({left, top, left + TForm::Width(), top + TForm::Height()}, tk::Screen().Displays());
  if (at.X != TForm::Left() || at.Y != TForm::Top()) TForm::SetBounds(at.X, at.Y, TForm::Width(), TForm::Height());
  FKeptPlace = {at.X != left || at.Y != top, left, top, TForm::Left(), TForm::Top()};
}

namespace {

// What the screens can show of a size: at most the virtual desktop (when
// there is one to ask), so that a corrupt or hand-edited store cannot make a
// window of gigabytes.
int Bounded(int value, int desktop) { return desktop > 0 && value > desktop ? desktop : value; }

// The virtual desktop, every display together; empty with no screen.
tk::TRect Desktop() {
  tk::TRect all{0, 0, 0, 0};
  if (!tk::HasScreen()) return all;
  bool first = true;
  for (const tk::TRect& d : tk::Screen().Displays()) {
    if (first) {
      all = d;
      first = false;
      continue;
    }
    all = {std::min(all.Left, d.Left), std::min(all.Top, d.Top), std::max(all.Right, d.Right),
           std::max(all.Bottom, d.Bottom)};
  }
  return all;
}

}  // namespace

void TTFoglio::SetWidth(int value) {
  Touch();
  const tk::TRect desktop = Desktop();
  const int shown = Bounded(value, desktop.Right - desktop.Left);
  TForm::SetWidth(shown);
  // The window may also have been kept at its least size.
  FWidth = {value, TForm::Width() == value ? -1 : TForm::Width()};
}

void TTFoglio::SetHeight(int value) {
  Touch();
  const tk::TRect desktop = Desktop();
  const int shown = Bounded(value, desktop.Bottom - desktop.Top);
  TForm::SetHeight(shown);
  FHeight = {value, TForm::Height() == value ? -1 : TForm::Height()};
}

int TTFoglio::LineCount() const { return Memo1->Lines().Count(); }
std::string TTFoglio::Line(int index) const { return Memo1->Lines().Get(index); }
void TTFoglio::AddLine(const std::string& line) {
  Touch();
  Memo1->Lines().Add(line);
}

}  // namespace notes
