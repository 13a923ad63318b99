#include "about/AboutDialog.h"

#include "about/InfoWindowLayout.h"

namespace about {

TAboutBox1* AboutBox1 = nullptr;

TAboutBox1::TAboutBox1(tk::TComponent* owner) : tk::TForm(owner) {
  SetInfoWindowStyle(*this, "About", 296, 213, tk::clWhite);
  const TInfoPanel panel = MakeInfoPanel(*this);
  Panel1 = panel.Panel1;
  ProgramIcon = panel.ProgramIcon;
  ProductName = panel.ProductName;
  Version = panel.Version;

  // The form's second windowed child, so second in the tab order; the only tab stop.
  Button1 = new tk::TButton(this, this);
  Button1->SetBounds(112, 176, 75, 25);
  Button1->SetCaption("OK");
  Button1->OnClick = [this](tk::TObject* sender) { Button1Click(sender); };
}

TAboutBox1::~TAboutBox1() {
  if (AboutBox1 == this) AboutBox1 = nullptr;
}

void TAboutBox1::Button1Click(tk::TObject* /*Sender*/) { Close(); }

}  // namespace about
