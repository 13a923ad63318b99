// The Qt backend under a window manager that activates what the user clicks,
// disabled or not: while a modal showing is up, the dialog takes the
// activation back (Windows never activates a disabled window).
#include <gtest/gtest.h>

#include <QWidget>

#include "support/ToolkitProbe.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/qt/QtImpl.h"

namespace {

TEST(ModalFocusTest, AClickedDisabledWindowHandsTheActivationBackToTheDialog) {
  tk::TForm note(nullptr), dialog(nullptr);
  auto* ok = new tk::TButton(&dialog, &dialog);
  ok->SetBounds(10, 10, 75, 25);
  note.Show();
  bool dialogActive = false, noteDisabled = false, backToTheDialog = false, okFocused = false;
  probe::Later(30, [&] {
    dialogActive = probe::IsActive(dialog);
    noteDisabled = !note.Enabled();
    // What the window manager does on a click.
    note.Impl().widget->activateWindow();
    probe::ProcessEvents(50);
    backToTheDialog = probe::IsActive(dialog) && !probe::IsActive(note);
    okFocused = ok->Focused();
    dialog.Close();
  });
  EXPECT_EQ(dialog.ShowModal(), tk::mrCancel);
  EXPECT_TRUE(dialogActive);
  EXPECT_TRUE(noteDisabled) << "the note was disabled by the showing";
  EXPECT_TRUE(backToTheDialog) << "a click on a disabled window leaves the keyboard in the dialog";
  EXPECT_TRUE(okFocused);
}

}  // namespace
