// Modal showing on the Qt backend: the other windows are disabled for its
// length, it ends on Close with 2 or when the application terminates, and
// events (timers, further modal showings) keep arriving inside it.
#include <gtest/gtest.h>

#include <memory>

#include "support/FreshApplication.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Controls.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Forms.h"
#include "toolkit/Timer.h"

namespace {

// Four windows in three states: two visible and enabled, one never shown, and one visible but
// already disabled. A modal showing has to give each of them its own state back.
struct Desk {
  tk::TForm shownA{nullptr};
  tk::TForm shownB{nullptr};
  tk::TForm hidden{nullptr};
  tk::TForm disabled{nullptr};
  Desk() {
    shownA.Show();
    shownB.Show();
    disabled.Show();
    disabled.SetEnabled(false);
  }
};

TEST(ModalTest, DisablesTheOtherVisibleWindowsUntilCloseAndReturnsTwo) {
  Desk desk;
  tk::TForm dialog(nullptr);
  // Each flag starts at the opposite of what is expected, so the checks fail if the callback never
  // ran.
  bool aDuring = true, bDuring = true, dialogShown = false, dialogEnabled = false;
  // Queued before ShowModal, which returns only when the showing is over; the callback is
  // delivered from inside it.
  probe::Later(30, [&] {
    aDuring = desk.shownA.Enabled();
    bDuring = desk.shownB.Enabled();
    dialogShown = dialog.Visible();
    dialogEnabled = dialog.Enabled();
    EXPECT_TRUE(dialog.Modal());
    dialog.Close();
    // Close only sets the result; the window goes when the loop sees it.
    EXPECT_TRUE(dialog.Visible());
  });
  const int result = dialog.ShowModal();
  EXPECT_EQ(result, tk::mrCancel);
  EXPECT_EQ(dialog.ModalResult(), tk::mrCancel);
  EXPECT_FALSE(aDuring);
  EXPECT_FALSE(bDuring);
  EXPECT_TRUE(dialogShown);
  EXPECT_TRUE(dialogEnabled);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());
  EXPECT_TRUE(desk.shownA.Enabled());
  EXPECT_TRUE(desk.shownB.Enabled());
  EXPECT_TRUE(desk.hidden.Enabled());
  // A window that was disabled before stays disabled.
  EXPECT_FALSE(desk.disabled.Enabled());
}

TEST(ModalTest, EndsWhenTheApplicationTerminates) {
  FreshApplication fresh;
  Desk desk;
  tk::TForm dialog(nullptr);
  probe::Later(30, [&] { fresh.app->Terminate(); });
  // Nothing calls Close here: Terminate alone has to end the showing, with the same result as a
  // close.
  EXPECT_EQ(dialog.ShowModal(), tk::mrCancel);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_TRUE(desk.shownA.Enabled());
}

TEST(ModalTest, ShowingAfterTerminationReturnsAtOnce) {
  FreshApplication fresh;
  fresh.app->Terminate();
  tk::TForm dialog(nullptr);
  // No callback is queued to close the dialog, so a showing that entered its loop would have
  // nothing to end it.
  EXPECT_EQ(dialog.ShowModal(), tk::mrCancel);
  EXPECT_FALSE(dialog.Visible());
}

TEST(ModalTest, TimersAndANestedModalShowingRunInside) {
  Desk desk;
  tk::TForm first(nullptr);
  tk::TForm second(nullptr);
  int ticks = 0;
  tk::TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](tk::TObject*) { ++ticks; };
  bool firstDuringSecond = true, firstAfterSecond = false;
  int secondResult = 0;
  probe::Later(20, [&] {
    // Has to be queued before second.ShowModal below, which blocks this callback. The order is:
    // first shown, second shown at 20, second closed about 30 later, then first ended.
    probe::Later(30, [&] {
      firstDuringSecond = first.Enabled();
      second.Close();
    });
    secondResult = second.ShowModal();
    // Read after the second showing has returned but while first is still modal: first must be
    // usable again before its own showing ends.
    firstAfterSecond = first.Enabled();
    // Setting a result ends the showing just as Close does, and ShowModal returns that value, here
    // 7 instead of mrCancel.
    first.SetModalResult(7);
  });
  EXPECT_EQ(first.ShowModal(), 7);
  EXPECT_EQ(secondResult, tk::mrCancel);
  EXPECT_FALSE(firstDuringSecond);
  EXPECT_TRUE(firstAfterSecond);
  // The two delays add up to about 50, room for some five ticks at an interval of 10. Asking for
  // more than 2 leaves slack for a slow machine.
  EXPECT_GT(ticks, 2);
  EXPECT_TRUE(desk.shownA.Enabled());
}

TEST(ModalTest, AButtonPressedByKeyEndsTheShowing) {
  tk::TForm dialog(nullptr);
  auto* ok = new tk::TButton(&dialog, &dialog);
  ok->SetCaption("OK");
  ok->SetBounds(10, 10, 75, 25);
  ok->OnClick = [&](tk::TObject*) { dialog.Close(); };
  // The same dialog is shown twice. The first round leaves mrCancel as its result, so the mrNone
  // seen in the second round also shows that ShowModal resets it.
  for (probe::Key key : {probe::Key::Enter, probe::Key::Space}) {
    bool escapeLeftItOpen = false;
    probe::Later(30, [&] {
      // Escape comes first, while the dialog is open: the button must not take it as a press, so
      // the dialog stays visible without a result.
      probe::PressKey(*ok, probe::Key::Escape);
      escapeLeftItOpen = dialog.Visible() && dialog.ModalResult() == tk::mrNone;
      probe::PressKey(*ok, key);
    });
    EXPECT_EQ(dialog.ShowModal(), tk::mrCancel);
    EXPECT_TRUE(escapeLeftItOpen);
  }
}

TEST(ModalTest, AVisibleWindowCannotBeShownModally) {
  tk::TForm dialog(nullptr);
  dialog.Show();
  // The refusal must leave the window as it was, so it is still visible after the exception.
  EXPECT_THROW(dialog.ShowModal(), tk::Exception);
  EXPECT_TRUE(dialog.Visible());
}

// Where the keyboard goes when the active window is hidden, or a modal showing
// ends: to the form the program's rule picks, when it is shown.
TEST(ModalTest, TheProgramsPickTakesTheActivationWhenTheActiveWindowGoes) {
  FreshApplication fresh;
  Desk desk;
  tk::TForm* picked = &desk.shownA;
  // Captures picked by reference, so the test changes the rule's answer later just by assigning to
  // picked.
  fresh.app->NextActiveForm = [&] { return picked; };

  desk.shownB.Activate();
  // The rule is about the active window going away, so shownB must really be active before it is
  // hidden.
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(desk.shownB); }));
  desk.shownB.Hide();
  EXPECT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(desk.shownA); }))
      << "the active window hidden: the program's pick is activated";

  desk.shownB.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(desk.shownB); }));
  tk::TForm dialog(nullptr);
  bool dialogActive = false;
  probe::Later(30, [&] {
    dialogActive = probe::IsActive(dialog);
    // The pick moves from shownA to shownB while the dialog is still open, so the end of the
    // showing must ask the rule afresh.
    picked = &desk.shownB;
    dialog.Close();
  });
  EXPECT_EQ(dialog.ShowModal(), tk::mrCancel);
  EXPECT_TRUE(dialogActive);
  EXPECT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(desk.shownB); }))
      << "the showing ended: the program's pick is activated";
  EXPECT_TRUE(desk.shownB.Enabled());

  // A pick that is hidden is left alone.
  picked = &desk.hidden;
  desk.shownB.Hide();
  // There is no change to wait for, so events get a fixed time in which a wrong showing of the
  // hidden pick could happen.
  probe::ProcessEvents(30);
  EXPECT_FALSE(desk.hidden.Visible());
  // The rule refers to the local picked, which is destroyed before desk and fresh; clearing it
  // keeps closing windows from calling it then.
  fresh.app->NextActiveForm = nullptr;
}

}  // namespace
