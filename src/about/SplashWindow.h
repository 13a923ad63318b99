// The splash window: on the screen, centred and above other windows, while the
// program starts; the main window shows it and later destroys it.
#pragma once
#include "toolkit/Forms.h"

namespace about {

// TAboutBox: despite its name, the splash window (the About dialog is TAboutBox1).
class TAboutBox : public tk::TForm {
 public:
  // Made hidden; the owner (the main window) destroys it if nobody did before.
  explicit TAboutBox(tk::TComponent* owner);
  ~TAboutBox() override;

  tk::TPanel* Panel1;
  tk::TImage* ProgramIcon;
  tk::TLabel* ProductName;
  tk::TLabel* Version;
};

// Set by the code that makes the splash window; cleared when that window goes.
extern TAboutBox* AboutBox;

}  // namespace about
