// The About dialog: shown modally by the tray menu's About command, which
// destroys it once its OK button has closed it.
#pragma once
#include "toolkit/Forms.h"

namespace about {

// TAboutBox1: the About dialog (TAboutBox is the splash window).
class TAboutBox1 : public tk::TForm {
 public:
  // Made hidden; the owner (the main window) destroys it if nobody did before.
  explicit TAboutBox1(tk::TComponent* owner);
  ~TAboutBox1() override;

  tk::TPanel* Panel1;
  tk::TImage* ProgramIcon;
  tk::TLabel* ProductName;
  tk::TLabel* Version;
  tk::TButton* Button1;

  // OK: ends the modal showing with the cancel result.
  void Button1Click(tk::TObject* Sender);
};

// Set by the code that makes the dialog; cleared when that dialog goes.
extern TAboutBox1* AboutBox1;

}  // namespace about
