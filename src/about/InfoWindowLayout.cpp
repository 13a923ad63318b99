/*
 * Prepares a form in two independent steps: one call sets its style and client size, the other
 * builds the panel with its picture and two labels. The second returns plain pointers for the form
 * to keep, and no state is held here.
 */
#include "about/InfoWindowLayout.h"

#include "about/Pictures.h"

namespace about {

tk::TFont WindowFont() { return {"MS Sans Serif", -11, tk::clWindowText}; }

// A negative height measures the characters themselves, without internal leading: 18 points at 96
// pixels per inch is 18 * 96 / 72 = 24.
tk::TFont ProductNameFont() { return {"MS Sans Serif", -24, tk::clWindowText}; }

void SetInfoWindowStyle(tk::TForm& form, const char* caption, int clientWidth, int clientHeight,
                        tk::TColor color) {
  form.SetCaption(caption);
  form.SetBorderStyle(tk::bsNone);
  form.SetFormStyle(tk::fsStayOnTop);
  form.SetPosition(tk::poScreenCenter);
  form.SetFont(WindowFont());
  form.SetColor(color);
  form.SetClientWidth(clientWidth);
  form.SetClientHeight(clientHeight);
}

TInfoPanel MakeInfoPanel(tk::TForm& form) {
  TInfoPanel p{};
  p.Panel1 = new tk::TPanel(&form, &form);
  p.Panel1->SetBounds(8, 8, 281, 161);
  p.Panel1->SetColor(tk::clWhite);
  p.Panel1->SetBevels(tk::bvLowered, tk::bvRaised);

  p.ProgramIcon = new tk::TImage(&form, p.Panel1);
  p.ProgramIcon->SetBounds(8, 8, 65, 57);
  p.ProgramIcon->SetPicture(AboutPictureFile());
  // The picture is 56 x 56 and its box 65 x 57, so the sizes differ.
  p.ProgramIcon->SetStretch(true);

  // Labels size themselves to their text from the laid-out left edge.
  p.ProductName = new tk::TLabel(&form, p.Panel1);
  p.ProductName->SetBounds(104, 16, 136, 29);
  p.ProductName->SetFont(ProductNameFont());
  p.ProductName->SetCaption("Vimo Pinlet");

  p.Version = new tk::TLabel(&form, p.Panel1);
  p.Version->SetBounds(144, 48, 62, 13);
  p.Version->SetFont(WindowFont());
  p.Version->SetCaption("Version 1.1.2");
  return p;
}

}  // namespace about
