// The About dialog on the Qt backend: its layout, the modal showing and how it
// ends, the windows it disables, nesting and the end of the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AboutFixture.h"
#include "ModalDriver.h"
#include "QtProbe.h"
#include "about/AboutDialog.h"
#include "toolkit/Application.h"
#include "toolkit/Forms.h"

namespace about_tests {
namespace {

using about::TAboutBox1;

// As a fixture member the owner outlives the test body, so the dialogs held there in local
// pointers are destroyed before it.
class AboutDialogTest : public WindowTest {
 protected:
  // Plays the main window, which owns the dialogs.
  tk::TForm owner{nullptr};
};

TEST_F(AboutDialogTest, FormSettings) {
  std::unique_ptr<TAboutBox1> dialog(new TAboutBox1(&owner));
  EXPECT_EQ(dialog->Owner(), &owner);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_EQ(dialog->Caption(), "About");
  EXPECT_EQ(dialog->ClientWidth(), 296);
  EXPECT_EQ(dialog->ClientHeight(), 213);
  // With no border the outer size equals the client size checked above.
  EXPECT_EQ(dialog->Width(), 296);
  EXPECT_EQ(dialog->Height(), 213);
  EXPECT_EQ(dialog->BorderStyle(), tk::bsNone);
  EXPECT_EQ(dialog->FormStyle(), tk::fsStayOnTop);
  EXPECT_EQ(dialog->Color(), tk::clWhite);
  EXPECT_EQ(dialog->Font().Name, "MS Sans Serif");
  EXPECT_EQ(dialog->Font().Height, -11);
  QWidget* w = WidgetOf(*dialog);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(w->testAttribute(Qt::WA_SetWindowIcon)) << "no icon of its own";
}

TEST_F(AboutDialogTest, ComponentsInDeclaredOrderWithTheirLayout) {
  std::unique_ptr<TAboutBox1> dialog(new TAboutBox1(&owner));
  const auto& owned = dialog->Components();
  // Fatal on a mismatch, because the lines below index up to owned[4].
  ASSERT_EQ(owned.size(), 5u);
  EXPECT_EQ(owned[0], dialog->Panel1);
  EXPECT_EQ(owned[1], dialog->ProgramIcon);
  EXPECT_EQ(owned[2], dialog->ProductName);
  EXPECT_EQ(owned[3], dialog->Version);
  EXPECT_EQ(owned[4], dialog->Button1);

  // The panel and its contents as on the splash window.
  EXPECT_EQ(dialog->Panel1->Parent(), dialog.get());
  // Qt geometry is relative to the parent widget. The panel spans x 8 to 288 and y 8 to 168 in the
  // dialog, which leaves the rows above 176 free before the button starts.
  EXPECT_EQ(WidgetOf(*dialog->Panel1)->geometry(), QRect(8, 8, 281, 161));
  EXPECT_EQ(dialog->Panel1->BevelOuter(), tk::bvLowered);
  EXPECT_EQ(dialog->Panel1->BevelInner(), tk::bvRaised);
  EXPECT_EQ(dialog->ProgramIcon->Parent(), dialog->Panel1);
  EXPECT_EQ(WidgetOf(*dialog->ProgramIcon)->geometry(), QRect(8, 8, 65, 57));
  EXPECT_TRUE(dialog->ProgramIcon->Stretch());
  EXPECT_EQ(dialog->ProductName->Caption(), "Vimo Pinlet");
  EXPECT_EQ(dialog->ProductName->Font().Height, -24);
  EXPECT_EQ(dialog->ProductName->Left(), 104);
  EXPECT_EQ(dialog->ProductName->Top(), 16);
  EXPECT_EQ(dialog->Version->Caption(), "Version 1.1.2");
  EXPECT_EQ(dialog->Version->Left(), 144);
  EXPECT_EQ(dialog->Version->Top(), 48);

  tk::TButton& ok = *dialog->Button1;
  EXPECT_EQ(ok.Parent(), dialog.get());
  EXPECT_EQ(ok.Caption(), "OK");
  EXPECT_EQ(WidgetOf(ok)->geometry(), QRect(112, 176, 75, 25));
  auto* button = qobject_cast<QPushButton*>(WidgetOf(ok));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "OK");
  EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << "a tab stop";
  // Holds only before the dialog is shown: the key test expects isDefault to be true once the
  // button has the focus.
  EXPECT_FALSE(button->isDefault()) << "not Default: only the focus makes it the default one";
  EXPECT_EQ(dialog->ModalResult(), tk::mrNone);
}

TEST_F(AboutDialogTest, ShowingModallyFocusesOkAndWaitsUntilItIsPressed) {
  std::unique_ptr<TAboutBox1> dialog(new TAboutBox1(&owner));
  bool focused = false, modalWhileShown = false, stillOpen = false;
  // ShowModal blocks, so each look and the press are scheduled beforehand and run from inside its
  // loop. They are declared after the dialog and so destroyed before it, which keeps a pending
  // timer from reaching a freed dialog. What they see goes into locals, because the state is gone
  // once the showing ends.
  Later look(1, [&] {
    focused = dialog->Button1->Focused() && QApplication::focusWidget() == WidgetOf(*dialog->Button1);
    modalWhileShown = dialog->Modal() && dialog->Visible();
  });
  // Falls between the first look at 1 ms and the press at 120 ms, to catch a dialog that closes by
  // itself.
  Later again(60, [&] { stillOpen = dialog->Visible() && dialog->Modal(); });
  Later press(120, [&] { ClickLeft(WidgetOf(*dialog->Button1)); });
  // If the press has no effect, this ends the showing after 5000 ms with result 7, so the
  // comparison with mrCancel fails too.
  Watchdog dog(*dialog);
  EXPECT_EQ(dialog->ShowModal(), tk::mrCancel);
  EXPECT_FALSE(dog.Fired());
  EXPECT_TRUE(focused) << "the first tab stop has the focus";
  EXPECT_TRUE(modalWhileShown);
  EXPECT_TRUE(stillOpen) << "nothing but OK ends it";
  EXPECT_FALSE(dialog->Visible()) << "hidden by the end of the showing";
  EXPECT_FALSE(dialog->Modal());
}

struct KeyCase {
  const char* name;
  int key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase; failures then print the key's name instead of raw bytes.
void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }

class AboutDialogKeyTest : public AboutDialogTest, public ::testing::WithParamInterface<KeyCase> {};

// The focused OK button is drawn as the default one: Enter (either key) and
// the space bar press it.
TEST_P(AboutDialogKeyTest, KeyOnTheFocusedButtonEndsTheShowingWithResult2) {
  std::unique_ptr<TAboutBox1> dialog(new TAboutBox1(&owner));
  bool delivered = false, drawnAsDefault = false;
  int clicks = 0;
  // Counts the click and then forwards to the dialog's own handler, so that the press still ends
  // the showing.
  dialog->Button1->OnClick = [&](tk::TObject* sender) {
    ++clicks;
    dialog->Button1Click(sender);
  };
  Later press(20, [&] {
    // Read before the key is sent, since the press may close the dialog.
    drawnAsDefault = qobject_cast<QPushButton*>(WidgetOf(*dialog->Button1))->isDefault();
    delivered = PressKeyAtFocus(GetParam().key);
  });
  Watchdog dog(*dialog);
  EXPECT_EQ(dialog->ShowModal(), tk::mrCancel);
  EXPECT_TRUE(delivered) << "some widget had the keyboard focus";
  EXPECT_FALSE(dog.Fired()) << GetParam().name << " did not end the showing";
  // The helper sends a press and, if the focus stays, a release; a button acting on both would
  // count 2.
  EXPECT_EQ(clicks, 1) << "the key pressed the button once";
  EXPECT_TRUE(drawnAsDefault);
  EXPECT_FALSE(dialog->Visible());
}

// The lambda makes each name part of a test name, where only letters, digits and underscores are
// allowed, hence "KeypadEnter" without a space.
INSTANTIATE_TEST_SUITE_P(Keys, AboutDialogKeyTest,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return},
                                           KeyCase{"KeypadEnter", Qt::Key_Enter},
                                           KeyCase{"Space", Qt::Key_Space}),
                         [](const ::testing::TestParamInfo<KeyCase>& paramInfo) { return paramInfo.param.name; });

TEST_F(AboutDialogTest, EscapeLeavesTheDialogOpen) {
  std::unique_ptr<TAboutBox1> dialog(new TAboutBox1(&owner));
  bool delivered = false, openAfterEscape = false;
  // Starts at a value other than mrNone, so a look that did not run fails the test.
  int resultAfterEscape = -1;
  Later escape(20, [&] { delivered = PressKeyAtFocus(Qt::Key_Escape); });
  // Comes 100 ms after Escape, which gives a wrong close time to show. Return then ends the
  // showing, so the watchdog stays quiet in a passing run.
  Later look(120, [&] {
    openAfterEscape = dialog->Visible() && dialog->Modal();
    resultAfterEscape = dialog->ModalResult();
    PressKeyAtFocus(Qt::Key_Return);
  });
  Watchdog dog(*dialog);
  EXPECT_EQ(dialog->ShowModal(), tk::mrCancel);
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(resultAfterEscape, tk::mrNone);
  EXPECT_FALSE(dog.Fired()) << "Return after Escape ends it";
}

// A note stands in for the program's other windows: a form with an editor
// and a button, as a user would type and click into it.
struct NoteWindow {
  // The form goes to the given owner and the controls are created on the form; this struct deletes
  // none of them, so its pointers hold only while the owner keeps the form.
  explicit NoteWindow(tk::TComponent* owner) : form(new tk::TForm(owner)) {
    form->SetBounds(30, 40, 160, 120);
    memo = new tk::TMemo(form, form);
    memo->SetBounds(0, 0, 160, 90);
    button = new tk::TButton(form, form);
    button->SetBounds(0, 90, 60, 25);
    // Captures this, so a note must not be copied or moved, and must outlive any click on its
    // button.
    button->OnClick = [this](tk::TObject*) { ++clicks; };
  }
  // Sends the key straight to the memo's widget, whatever has the focus. Qt widgets ignore key and
  // mouse events while disabled, so the disabling alone decides whether the x arrives.
  void TypeX() const {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(WidgetOf(*memo), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(WidgetOf(*memo), &release);
  }
  tk::TForm* form;
  tk::TMemo* memo;
  tk::TButton* button;
  int clicks = 0;
};

TEST_F(AboutDialogTest, WindowsOnTheScreenTakeNoInputUntilTheDialogCloses) {
  // One note for each case: on the screen, not shown, and shown but already disabled before the
  // dialog opens.
  NoteWindow shown(&owner), hidden(&owner), disabled(&owner);
  shown.form->Show();
  disabled.form->Show();
  disabled.form->SetEnabled(false);
  Pump();

  std::unique_ptr<TAboutBox1> dialog(new TAboutBox1(&owner));
  // These and the two values below start as the opposite of, or apart from, what is expected, so
  // the checks fail if the callback does not run.
  bool shownEnabled = true, hiddenEnabled = false, disabledEnabled = true;
  std::string textDuring = "?";
  int clicksDuring = -1;
  Later during(20, [&] {
    shownEnabled = shown.form->Enabled();
    hiddenEnabled = hidden.form->Enabled();
    disabledEnabled = disabled.form->Enabled();
    shown.TypeX();
    ClickLeft(WidgetOf(*shown.button));
    textDuring = shown.memo->Text();
    clicksDuring = shown.clicks;
    // Ends the showing from code, after the input to the note has been tried.
    dialog->Button1->Click();
  });
  Watchdog dog(*dialog);
  EXPECT_EQ(dialog->ShowModal(), tk::mrCancel);
  EXPECT_FALSE(dog.Fired());
  EXPECT_FALSE(shownEnabled) << "a window on the screen is disabled";
  EXPECT_TRUE(hiddenEnabled) << "a hidden window is left alone";
  EXPECT_FALSE(disabledEnabled);
  EXPECT_EQ(textDuring, "") << "typing reached a disabled note";
  EXPECT_EQ(clicksDuring, 0) << "a click reached a disabled note";

  // Afterwards the shown note takes input again; the one disabled before stays so.
  EXPECT_TRUE(shown.form->Enabled());
  EXPECT_TRUE(hidden.form->Enabled());
  EXPECT_FALSE(disabled.form->Enabled());
  // The same input as during the showing now gets through. Exactly one x and one click also show
  // that nothing sent earlier was held back and delivered late.
  shown.TypeX();
  ClickLeft(WidgetOf(*shown.button));
  EXPECT_EQ(shown.memo->Text(), "x");
  EXPECT_EQ(shown.clicks, 1);
}

// A second About command arrives (from the tray) while the first dialog is up:
// a second dialog opens above it, and each OK ends only its own dialog.
TEST_F(AboutDialogTest, SecondDialogOpensAboveTheFirstAndEachEndsOnItsOwn) {
  std::unique_ptr<TAboutBox1> first(new TAboutBox1(&owner));
  std::vector<std::string> events;
  bool firstDisabledUnderSecond = false, firstOpenAfterSecond = false;
  // Runs inside the first dialog's modal loop and does not return until the second showing ends,
  // so the two loops are nested. The look and the watchdog are locals of this callback and stay
  // alive because ShowModal blocks in it.
  Later secondCommand(20, [&] {
    auto* second = new TAboutBox1(&owner);
    Later look(20, [&] {
      firstDisabledUnderSecond = !first->Enabled();
      events.push_back(second->Visible() ? "second shown" : "second hidden");
      PressKeyAtFocus(Qt::Key_Space);  // the focus is on the second dialog's OK
    });
    Watchdog dog(*second);
    events.push_back("second " + std::to_string(second->ShowModal()));
    EXPECT_FALSE(dog.Fired());
    // Taken after the second showing has returned but before the first is closed at 200 ms;
    // Enabled shows that the first dialog takes input again.
    firstOpenAfterSecond = first->Visible() && first->Modal() && first->Enabled();
    delete second;
  });
  // Has to fire after the second dialog is gone, at roughly 40 ms. Any earlier the first one is
  // disabled and the click would be lost, leaving its watchdog to end it.
  Later closeFirst(200, [&] { ClickLeft(WidgetOf(*first->Button1)); });
  Watchdog dog(*first);
  events.push_back("first " + std::to_string(first->ShowModal()));
  EXPECT_FALSE(dog.Fired());
  // The inner showing returns first, and "2" is mrCancel as a number.
  EXPECT_EQ(events, (std::vector<std::string>{"second shown", "second 2", "first 2"}));
  EXPECT_TRUE(firstDisabledUnderSecond);
  EXPECT_TRUE(firstOpenAfterSecond);
}

TEST_F(AboutDialogTest, DrawsWhiteWithThePanelAndTheOkButton) {
  std::unique_ptr<TAboutBox1> dialog(new TAboutBox1(&owner));
  QImage shot;
  std::string path;
  Later grab(30, [&] {
    shot = Grab(*dialog);
    path = SaveScreenshot(*dialog, "about-dialog");
    dialog->Button1->Click();
  });
  Watchdog dog(*dialog);
  dialog->ShowModal();
  // Fatal, because the pixel reads below need the full image. A grab that did not run leaves a
  // null image of size 0 x 0, and a display scale other than 1 would change the size as well.
  ASSERT_EQ(shot.size(), QSize(296, 213));
  EXPECT_FALSE(path.empty());
  std::printf("About dialog screenshot: %s\n", path.c_str());
  const QColor white(255, 255, 255);
  // Two opposite corners, then points outside the panel and the button; (100, 172) lies in the gap
  // between the panel's last row, 168, and the button's first, 176.
  for (QPoint p : {QPoint(0, 0), QPoint(295, 212), QPoint(4, 190), QPoint(292, 4), QPoint(100, 172)})
    EXPECT_EQ(QColor(shot.pixel(p)), white) << p.x() << "," << p.y();
  // The panel's shadow edge, then the button: something other than white
  // inside its 75 x 25 box, and white just outside it.
  EXPECT_NE(QColor(shot.pixel(100, 8)), white);
  int marked = 0;
  for (int y = 176; y < 201; ++y)
    for (int x = 112; x < 187; ++x) marked += QColor(shot.pixel(x, y)) != white;
  // The box holds 75 x 25 = 1875 pixels; asking for over 100 keeps a few stray ones from passing
  // as a button.
  EXPECT_GT(marked, 100);
  // The button covers columns 112 to 186, so 110 and 189 are just outside it, at the height of its
  // middle row.
  EXPECT_EQ(QColor(shot.pixel(110, 188)), white);
  EXPECT_EQ(QColor(shot.pixel(189, 188)), white);
}

// The application is told to end (Exit from the tray menu, the end of the
// session) while the dialog is up: the showing ends, the command that made
// the dialog destroys it, and the message loop then ends normally.
TEST_F(AboutDialogTest, EndingTheApplicationEndsTheDialogAndTheCallerDestroysIt) {
  // An application of its own: a terminated one stays terminated.
  tk::TApplication* const shared = tk::Application;
  // Cleared so that the new application can register itself as the global one, which the assertion
  // below confirms.
  tk::Application = nullptr;
  {
    tk::TApplication app;
    // Borrows the loop of the shared application, so both run on the same backend.
    app.SetEventLoop(shared->EventLoop());
    ASSERT_EQ(tk::Application, &app);
    NoteWindow note(&owner);
    note.form->Show();
    std::vector<std::string> events;
    // A QPointer turns null when its widget is destroyed, so it can be tested after the delete.
    QPointer<QWidget> dialogWindow;
    bool noteEnabledAfter = false;
    // What the About command does, run from the message loop.
    Later aboutCommand(10, [&] {
      about::AboutBox1 = new TAboutBox1(&owner);
      dialogWindow = WidgetOf(*about::AboutBox1);
      // Fires inside the dialog's modal loop, which is itself running inside app.Run().
      Later exitCommand(30, [&] {
        events.push_back("terminate");
        tk::Application->Terminate();
      });
      Watchdog dog(*about::AboutBox1);
      // Terminate has to make this call return; the entries after it show that the command carries
      // on and cleans up.
      events.push_back("showmodal " + std::to_string(about::AboutBox1->ShowModal()));
      EXPECT_FALSE(dog.Fired());
      delete about::AboutBox1;
      events.push_back("destroyed");
      noteEnabledAfter = note.form->Enabled();
    });
    // A plain Qt timer, since the loop itself may be what hangs and a modal result would not end
    // it. Its extra entry breaks the expected list below.
    QTimer loopWatchdog;
    loopWatchdog.setSingleShot(true);
    QObject::connect(&loopWatchdog, &QTimer::timeout, [&] {
      events.push_back("loop watchdog");
      QCoreApplication::exit(0);
    });
    loopWatchdog.start(5000);
    app.Run();
    events.push_back("loop ended");
    EXPECT_EQ(events, (std::vector<std::string>{"terminate", "showmodal 2", "destroyed", "loop ended"}));
    EXPECT_TRUE(dialogWindow.isNull()) << "the dialog's window is gone";
    // Nothing in the test resets this pointer after the delete, so null has to come from the
    // program's own code.
    EXPECT_EQ(about::AboutBox1, nullptr);
    EXPECT_TRUE(noteEnabledAfter);
  }
  // Put back after the block has destroyed the inner application, so that nothing its destructor
  // does to the global pointer can undo this for later tests.
  tk::Application = shared;
}

}  // namespace
}  // namespace about_tests
