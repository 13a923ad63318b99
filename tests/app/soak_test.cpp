// Many notes in one run: made from the tray, every other one deleted by its
// own "Exit" as they are made (so the live ones stay within what a store
// holds, however many are made), then the tray's "Exit". Prints the times so a
// run can be compared.
#include "PinletFixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "notes/UFoglio.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int SoakNotes() {
  const char* n = std::getenv("VIMO_SOAK_NOTES");  // the long form: VIMO_SOAK_NOTES=20000
  return n ? std::atoi(n) : 2000;
}

TEST_F(PinletTest, SoakManyNotesHalfDeletedAreSavedOldestFirst) {
  const int total = SoakNotes();
  StartAndLoad();
  pinlet->Showallwhenadd1->Click();  // off: each new note would otherwise walk the register twice

  auto start = Clock::now();
  for (int i = 0; i < total; ++i) {
    LeftClick();
    notes::INote* n = pinlet->Head()->Note;
    n->AddLine("note " + std::to_string(i));
    // Every other note deleted through its own context menu's "Exit".
    if (i % 2 == 1) static_cast<notes::TTFoglio*>(n)->Exit1->Click();
  }
  const double makeMs = MsSince(start);

  start = Clock::now();
  const bool allVisible = pinlet->TuttiVisibili();
  const double walkMs = MsSince(start);
  EXPECT_TRUE(allVisible) << "tombstones do not count";

  start = Clock::now();
  pinlet->OpenAll1->Click();
  const double showAllMs = MsSince(start);

  start = Clock::now();
  Exit();
  const double exitMs = MsSince(start);
  EXPECT_TRUE(boxes.shown.empty());

  const std::string ini = home.ReadStoreText();
  EXPECT_NE(ini.find("[boot]\nfile=" + std::to_string(total / 2) + "\n"), std::string::npos);
  // The live notes are the even ones, numbered oldest first without a gap.
  for (int k : {1, total / 4, total / 2}) {
    const std::string section = "[" + std::to_string(k) + "]\nline=1\n0=note " + std::to_string(2 * (k - 1)) + "\n";
    EXPECT_NE(ini.find(section), std::string::npos) << "section " << k;
  }
  EXPECT_EQ(ini.find("[" + std::to_string(total / 2 + 1) + "]"), std::string::npos);
  std::printf("soak: %d notes made, half deleted, in %.0f ms; all-visible walk %.3f ms; Show All %.0f ms; exit with save %.0f ms\n",
              total, makeMs, walkMs, showAllMs, exitMs);
}

}  // namespace
