// The program's two pictures, built into the program from src/about/pictures.
#pragma once
#include "toolkit/Icon.h"

namespace about {

// The program icon: a Windows icon file with one 32 x 32 image in 16 colours
// and a 1-bit mask (766 bytes). The application, the tray and the windows show it.
const tk::ImageBytes& ProgramIconFile();

// The About picture: a 56 x 56 device-independent bitmap file, 8 bits per pixel,
// 256-entry colour table, uncompressed, rows bottom-up (4214 bytes).
const tk::ImageBytes& AboutPictureFile();

}  // namespace about
