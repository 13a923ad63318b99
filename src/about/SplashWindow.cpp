/*
 * Builds the splash window from the shared style and panel, adding a teal background and its own
 * icon. Its destructor clears the global only if that still names this window, so another window's
 * pointer survives.
 */
#include "about/SplashWindow.h"

#include "about/InfoWindowLayout.h"
#include "about/Pictures.h"
#include "toolkit/Icon.h"

namespace about {

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(tk::TComponent* owner) : tk::TForm(owner) {
  SetInfoWindowStyle(*this, "Vimo Pinlet", 298, 177, tk::clTeal);
  tk::TIcon icon;
  icon.LoadFromBytes(ProgramIconFile());
  SetIcon(icon);
  const TInfoPanel panel = MakeInfoPanel(*this);
  Panel1 = panel.Panel1;
  ProgramIcon = panel.ProgramIcon;
  ProductName = panel.ProductName;
  Version = panel.Version;
}

TAboutBox::~TAboutBox() {
  // The global must not outlive the window it names.
  if (AboutBox == this) AboutBox = nullptr;
}

}  // namespace about
