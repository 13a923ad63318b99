// The backend's own objects: the slots it fills and leaves, the modifier keys,
// the message box, and the end of the session by signal. The termination
// signals are blocked before the backend is made, as the program does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/BackendMain.h"
#include "support/FakePointer.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/Platform.h"
#include "toolkit/Timer.h"
#include "toolkit/qt/QtImpl.h"
#include "toolkit/qt/QtInput.h"

namespace {

// Checks what the backend made of a setup done before it existed: a registered hook changes the
// environment, blocks the signals and installs a fake pointer, and the tests then read the results
// back. They share process-wide state, namely the signal mask, the handler given to
// WatchTermination and the application's terminated flag, so an earlier test can affect a later
// one. Signals are sent by the process to itself and show up when the loop turns or
// CheckTermination is called.
fakes::FakePointer pointer;
// The initialiser runs before main, which is what gets the hook registered in time. The pointer is
// declared above it because objects in one source file are initialised in order.
const bool kEarly = testsupport::BeforeBackend([] {
  // A setting the user made for Qt's X11 connection, before the backend.
  setenv("QT_XCB_NO_MITSHM", "users-own", 1);
  // Cleared in case the shell running the tests has it set, so that a value found later can only
  // have been put there afterwards.
  unsetenv("QT_XCB_NO_XI2");
  // A blocked signal stays pending instead of ending the process. Threads inherit the mask of
  // their creator, so it has to be set before any other thread starts.
  tk::BlockTerminationSignals();
  tk::SetPointer(&pointer);
});

TEST(BackendTest, FillsTheEmptySlotsAndLeavesAFakeInstalledBefore) {
  EXPECT_TRUE(tk::HasShell());
  EXPECT_TRUE(tk::HasKeyboard());
  EXPECT_TRUE(tk::HasMessageBoxes());
  EXPECT_TRUE(tk::HasScreen());
  EXPECT_TRUE(tk::HasPopupPresenter());
  ASSERT_TRUE(tk::HasPointer());
  // Comparing addresses shows that the slot holds this very object; being filled would not tell a
  // fake from a replacement.
  EXPECT_EQ(&tk::Pointer(), &pointer);
  ASSERT_NE(tk::Application, nullptr);
  EXPECT_NE(tk::Application->EventLoop(), nullptr);
  // The offscreen display.
  EXPECT_GT(tk::Screen().Width(), 0);
  EXPECT_GT(tk::Screen().Height(), 0);
}

TEST(BackendTest, QtsX11ConnectionGoesWithoutSharedImagesAndInputExtensionUnlessTheUserChose) {
  const char* shm = std::getenv("QT_XCB_NO_MITSHM");
  const char* xi2 = std::getenv("QT_XCB_NO_XI2");
  ASSERT_NE(shm, nullptr);
  ASSERT_NE(xi2, nullptr);
  // "users-own" had to survive, while the "1" below had to be written after the hook removed that
  // variable.
  EXPECT_STREQ(shm, "users-own");
  EXPECT_STREQ(xi2, "1");
}

TEST(BackendTest, KeyStateIsNegativeWhileAModifierIsDown) {
  tk::TForm form(nullptr);
  form.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(form); }));
  // Qt gives a widget its window handle only once the native window exists, so the form is shown
  // first.
  QWindow* window = form.Impl().widget->windowHandle();
  ASSERT_NE(window, nullptr);
  tk::qt::QtKeyboard keys;
  EXPECT_EQ(keys.KeyState(tk::VK_SHIFT), 0);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    int vk;
  } table[] = {{Qt::Key_Shift, Qt::ShiftModifier, tk::VK_SHIFT},
               {Qt::Key_Control, Qt::ControlModifier, tk::VK_CONTROL},
               {Qt::Key_Alt, Qt::AltModifier, tk::VK_MENU}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.vk);
    // The modifier is passed along with the key, and the release passes none, so that Qt's
    // modifier state follows the key.
    QTest::keyPress(window, row.key, row.modifier);
    EXPECT_LT(keys.KeyState(row.vk), 0);
    // With Shift down, for example, Control and Alt must still read 0, which catches a state that
    // mixes the modifiers up.
    for (const auto& other : table) {
      if (other.vk != row.vk) {
        EXPECT_EQ(keys.KeyState(other.vk), 0);
      }
    }
    QTest::keyRelease(window, row.key, Qt::NoModifier);
    EXPECT_EQ(keys.KeyState(row.vk), 0);
  }
  EXPECT_EQ(keys.KeyState('A'), 0);
}

TEST(BackendTest, MessageBoxHasTheCaptionTheTextAndOneOkButton) {
  for (tk::TMessageKind kind : {tk::TMessageKind::Stop, tk::TMessageKind::Plain}) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // Show blocks until the box is closed, so the inspection is queued beforehand and runs inside
    // the box's own loop. Its Return key is what lets Show come back.
    probe::Later(20, [&] {
      QMessageBox* box = nullptr;
      // The assignment is the condition: box stays null, and the wait goes on, until the active
      // modal widget is a QMessageBox.
      probe::ProcessUntil([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); });
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    tk::MessageBoxes().Show("errore in carica", "Vimo Pinlet", kind);
    EXPECT_EQ(title, QStringLiteral("Vimo Pinlet"));
    EXPECT_EQ(text, QStringLiteral("errore in carica"));
    EXPECT_EQ(icon, kind == tk::TMessageKind::Stop ? QMessageBox::Critical : QMessageBox::NoIcon);
    EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
  }
}

TEST(BackendTest, TerminationSignalsRunTheHandlerFromTheLoop) {
  int ends = 0;
  tk::WatchTermination([&] { ++ends; });
  // Each signal is waited for before the next is sent, so a count of one more belongs to the
  // signal named in the trace.
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPWR, SIGXCPU, SIGVTALRM}) {
    SCOPED_TRACE(sig);
    const int before = ends;
    ASSERT_EQ(kill(getpid(), sig), 0);
    EXPECT_EQ(ends, before);  // not from the signal itself
    ASSERT_TRUE(probe::ProcessUntil([&] { return ends == before + 1; }, 2000));
  }
}

TEST(BackendTest, ACheckTakesAWaitingSignalAtOnceAndNothingElse) {
  int ends = 0;
  tk::WatchTermination([&] { ++ends; });
  // With no signal waiting, the check must return without calling the handler.
  tk::CheckTermination();
  EXPECT_EQ(ends, 0);
  ASSERT_EQ(kill(getpid(), SIGUSR1), 0);
  tk::CheckTermination();  // no turn of the loop in between
  EXPECT_EQ(ends, 1);
  // Gives the loop a chance to deliver the same signal again; the count must stay at 1.
  probe::ProcessEvents(20);
  EXPECT_EQ(ends, 1) << "taken twice";
}

TEST(BackendTest, AnEndWhileTheWindowsShownByAHandlerAreMappedLeavesTheRestUnmapped) {
  // Ending the loop leaves the application terminated for the rest of the process, and this test
  // needs a loop that can still run.
  if (tk::Application->Terminated()) GTEST_SKIP() << "the loop already ended in this process; run one test per process (ctest does)";
  // Enough windows that mapping them takes a while, which lets the signal land between the first
  // and the last.
  constexpr int kForms = 400;
  std::vector<std::unique_ptr<tk::TForm>> forms;
  for (int i = 0; i < kForms; ++i) forms.push_back(std::make_unique<tk::TForm>(nullptr));
  auto mapped = [&] {
    int count = 0;
    for (const auto& form : forms) count += form->Impl().widget->isVisible() ? 1 : 0;
    return count;
  };
  int mappedAtEnd = -1;
  tk::WatchTermination([&] {
    // Only the first call records the count; a later one would overwrite it with a different
    // moment.
    if (mappedAtEnd < 0) mappedAtEnd = mapped();
    tk::Application->Terminate();
  });
  // From outside the loop, as soon as the first window is on the screen: the
  // last one shown, mapped first, on top.
  std::atomic<bool> shown{false};
  std::thread sender([&] {
    while (!shown) std::this_thread::sleep_for(std::chrono::microseconds(100));
    while (!forms.back()->Impl().widget->isVisible()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    kill(getpid(), SIGTERM);
  });
  tk::TTimer showAll(nullptr);
  showAll.SetInterval(10);
  showAll.OnTimer = [&](tk::TObject*) {
    // Disabled first, so that a further tick cannot show the forms again.
    showAll.SetEnabled(false);
    for (const auto& form : forms) form->Show();  // mapped once this handler is done
    shown = true;
  };
  // If the signal never ends the loop, this does after ten seconds. mappedAtEnd is then still -1
  // and the assertion below fails instead of the test hanging.
  tk::TTimer watchdog(nullptr);
  watchdog.SetInterval(10000);
  watchdog.OnTimer = [&](tk::TObject*) { tk::Application->Terminate(); };
  tk::Application->Run();
  // The thread uses locals of this test by reference, so it must be finished before they go.
  sender.join();
  ASSERT_GE(mappedAtEnd, 1) << "the end came before any window was mapped";
  EXPECT_LT(mappedAtEnd, kForms) << "the end waited until every window was mapped";
  EXPECT_LT(mapped(), kForms);
}

TEST(BackendTest, AChildStartsWithTheSignalsUnblocked) {
  sigset_t mine;
  pthread_sigmask(SIG_BLOCK, nullptr, &mine);
  // A forked child starts with a copy of this mask, so the result means something only if the
  // signal is blocked here.
  ASSERT_TRUE(sigismember(&mine, SIGTERM));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    // A failed expectation in the child would not reach the parent's results, so the exit status
    // carries the answer: 1 if any of the three is still blocked. _exit skips the exit handlers
    // copied from the parent.
    _exit(sigismember(&now, SIGTERM) || sigismember(&now, SIGINT) || sigismember(&now, SIGHUP) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BackendTest, ASecondBackendIsRefused) {
  int argc = 1;
  char name[] = "second";
  // Laid out as main receives it: writable text and a closing null pointer.
  char* argv[] = {name, nullptr};
  EXPECT_THROW(tk::TBackend(argc, argv), std::logic_error);
}

}  // namespace
