// What the splash window and the About dialog have in common: their style and
// the white panel with the picture, the product name and the version.
#pragma once
#include "toolkit/Forms.h"

namespace about {

// The 8-point window font of both windows.
tk::TFont WindowFont();
// The product name's own 18-point font.
tk::TFont ProductNameFont();

// No frame, stay-on-top, centred on the primary display at the first showing,
// the window font; `caption` names the window but is never displayed.
void SetInfoWindowStyle(tk::TForm& form, const char* caption, int clientWidth, int clientHeight,
                        tk::TColor color);

// The panel's components, all owned by the form.
struct TInfoPanel {
  tk::TPanel* Panel1;
  tk::TImage* ProgramIcon;
  tk::TLabel* ProductName;
  tk::TLabel* Version;
};
// Made in this order, as both windows declare them.
TInfoPanel MakeInfoPanel(tk::TForm& form);

}  // namespace about
