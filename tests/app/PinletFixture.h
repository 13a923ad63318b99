// Runs the real main window on the Qt backend (offscreen) with a recording
// shell and message boxes, a store in a temporary folder, and time advanced
// through the message loop.
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "about/SplashWindow.h"
#include "app/Pinlet.h"
#include "app/Program.h"
#include "notes/Note.h"
#include "notes/NoteLink.h"
#include "notes/Tombstone.h"
#include "store/StoreRefusal.h"
#include "support/FakeKeyboard.h"
#include "support/FakeMemory.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakePointer.h"
#include "support/FakePopupPresenter.h"
#include "support/FakeShell.h"
#include "support/FreshApplication.h"
#include "support/TempConfigHome.h"
#include "toolkit/Application.h"
#include "toolkit/Messages.h"
#include "toolkit/Platform.h"

class PinletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prevShell_ = tk::HasShell() ? &tk::Shell() : nullptr;
    prevBoxes_ = tk::HasMessageBoxes() ? &tk::MessageBoxes() : nullptr;
    prevPointer_ = tk::HasPointer() ? &tk::Pointer() : nullptr;
    prevKeyboard_ = tk::HasKeyboard() ? &tk::Keyboard() : nullptr;
    prevMemory_ = tk::HasMemory() ? &tk::Memory() : nullptr;
    tk::SetShell(&shell);
    tk::SetMessageBoxes(&boxes);
    tk::SetPointer(&pointer);
    tk::SetKeyboard(&keyboard);
    tk::SetMemory(&memory);
    // Each test is a run of its own: an application of its own (one test's
    // Exit leaves it terminated, which would keep later tests' requests
    // waiting) and no refusal of the store remembered from before.
    application_ = std::make_unique<FreshApplication>();
    app::InitApplication(*tk::Application);
    store::ForgetStoreRefusal();
  }

  void TearDown() override {
    if (pinlet) Exit();
    // What the application still owns goes while the fakes are in place.
    application_.reset();
    store::ForgetStoreRefusal();
    tk::SetShell(prevShell_);
    tk::SetMessageBoxes(prevBoxes_);
    tk::SetPointer(prevPointer_);
    tk::SetKeyboard(prevKeyboard_);
    tk::SetMemory(prevMemory_);
  }

  // The entry's making of the main window.
  app::TPinlet* Start() {
    pinlet = app::CreateMainWindow(*tk::Application);
    return pinlet;
  }

  // Until Prova has run: the stored notes are loaded and the splash is gone.
  void StartAndLoad() {
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return pinlet->StoredNotesLoaded() && !about::AboutBox; }));
  }

  // The end of the entry: hide everything, destroy the main window (it saves).
  void Exit() {
    app::EndProgram(pinlet);
    pinlet = nullptr;
  }

  // Turns the message loop until the condition holds (false after the timeout).
  static bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      tk::Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  static void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
  }

  // A mouse report from the shell, as the callback message to the icon's window.
  void Tray(tk::LPARAM mouseMessage) {
    ASSERT_FALSE(shell.Of(tk::NIM_ADD).empty());
    tk::SendMessage(shell.Of(tk::NIM_ADD).front().data.hWnd, tk::WM_USER + 1, 0, mouseMessage);
  }
  void LeftClick() {
    Tray(tk::WM_LBUTTONDOWN);
    Tray(tk::WM_LBUTTONUP);
  }

  std::vector<notes::INote*> NotesOldestFirst() const {
    std::vector<notes::INote*> out;
    notes::WalkOldestFirst(pinlet->Head(), [&](notes::PNoteLink l) { out.push_back(l->Note); });
    return out;
  }
  std::vector<notes::INote*> LiveNotes() const {
    std::vector<notes::INote*> out;
    for (notes::INote* n : NotesOldestFirst())
      if (!notes::IsTombstone(*n)) out.push_back(n);
    return out;
  }

  fakes::TempConfigHome home;
  fakes::FakeShell shell;
  fakes::FakeMessageBoxes boxes;
  fakes::FakePointer pointer;
  fakes::FakeKeyboard keyboard;
  fakes::FakeMemory memory;
  app::TPinlet* pinlet = nullptr;

 private:
  tk::IShell* prevShell_ = nullptr;
  tk::IMessageBoxes* prevBoxes_ = nullptr;
  tk::IPointer* prevPointer_ = nullptr;
  tk::IKeyboard* prevKeyboard_ = nullptr;
  tk::IMemory* prevMemory_ = nullptr;
  std::unique_ptr<FreshApplication> application_;
};

// A file-size limit fails the write even for root; SIGXFSZ is ignored as the
// program ignores it, so the write reports the failure instead.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
};

// A store with notes "n1".."nN" (one line each) and the given Screen options.
// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict, in char_traits.h)
// about "literal" + std::to_string(...).
inline std::string StoreWith(int notes, const std::string& screen) {
  std::string s = std::string("[boot]\nfile=").append(std::to_string(notes)).append("\n");
  for (int i = 1; i <= notes; ++i) {
    s.append("[").append(std::to_string(i)).append("]\nline=1\n0=n").append(std::to_string(i));
    s.append("\nheight=90\nwidth=120\ntop=").append(std::to_string(100 + i));
    s.append("\nleft=").append(std::to_string(200 + i)).append("\n");
  }
  return s + "[Screen]\n" + screen;
}
