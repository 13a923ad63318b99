// Two applications one after the other in one process, each on an X server of
// its own, where the same atom has different numbers: what the program keeps of
// one connection must not be taken for the next one's.
//   atoms_probe FIRST_DISPLAY   (the second display is DISPLAY)
// Prints each application's tray selection beside its server's number for it;
// exits 1 when one differs, 2 when the two servers number it alike (nothing to tell).
#include <QApplication>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/qt/QtTrayHosts.h"

namespace {

const char kSelection[] = "_NET_SYSTEM_TRAY_S0";

xcb_atom_t Intern(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The tray selection as an application on `display` has it.
unsigned long ApplicationsSelection(const std::string& display, int argc, char** argv) {
  setenv("DISPLAY", display.c_str(), 1);
  QApplication app(argc, argv);
  return tk::qt::XEmbedTraySelection();
}

}  // namespace

int main(int argc, char** argv) {
  const char* second = std::getenv("DISPLAY");
  if (argc != 2 || !second || !std::strcmp(argv[1], second)) {
    std::fprintf(stderr, "usage: DISPLAY=SECOND atoms_probe FIRST\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  const std::string displays[2] = {argv[1], second};
  // Connections of the probe's own, open throughout: the servers' answers.
  xcb_connection_t* servers[2];
  for (int i = 0; i < 2; ++i) {
    servers[i] = xcb_connect(displays[i].c_str(), nullptr);
    if (xcb_connection_has_error(servers[i])) {
      std::fprintf(stderr, "atoms_probe: cannot connect to %s\n", displays[i].c_str());
      return 2;
    }
  }
  // Atoms of no use on the second server first: it numbers the rest differently.
  for (int i = 0; i < 40; ++i) Intern(servers[1], "VIMO_ATOMS_PROBE_FILLER_" + std::to_string(i));

  int argc1 = 1;
  unsigned long got[2];
  xcb_atom_t expected[2];
  for (int i = 0; i < 2; ++i) {
    got[i] = ApplicationsSelection(displays[i], argc1, argv);
    expected[i] = Intern(servers[i], kSelection);
    std::printf("%s: the application's %s %lu, the server's %u\n", displays[i].c_str(), kSelection, got[i],
                expected[i]);
  }
  for (xcb_connection_t* c : servers) xcb_disconnect(c);
  if (expected[0] == expected[1]) {
    std::fprintf(stderr, "atoms_probe: both servers number %s %u\n", kSelection, expected[0]);
    return 2;
  }
  return got[0] == expected[0] && got[1] == expected[1] ? 0 : 1;
}
