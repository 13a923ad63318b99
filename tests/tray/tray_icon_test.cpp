// The tray icon component against a recording shell, pointer, keyboard and
// popup presenter: no display.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/FakeKeyboard.h"
#include "support/FakePointer.h"
#include "support/FakePopupPresenter.h"
#include "support/FakeShell.h"
#include "toolkit/Application.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Messages.h"
#include "toolkit/Platform.h"
#include "tray/TrayIcon.h"

namespace {

using tray::TTrayIcon;

// Checks the tray icon component by what it does to its surroundings. The fixture installs a fake
// shell, pointer, keyboard and popup presenter which share one journal, so reads, events and
// popups can be compared as one ordered list of strings. Messages go straight to the component's
// own window through Send or Shell; the tests then look at the journal, the records in
// shell.requests and the component's state. The application has to exist before a component is
// made and is destroyed after it.
std::string TipOf(const tk::NOTIFYICONDATAA& data) {
  // strnlen stops at the end of the array, so a tip without a terminator is not read past its
  // field.
  return std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip));
}

// Every byte of the tip behind its text is NUL.
bool TipZeroPadded(const tk::NOTIFYICONDATAA& data) {
  // Starts at the length of the text, so the terminator is checked too: for "Vimo Pinlet" from
  // index 11 on.
  for (std::size_t i = TipOf(data).size(); i < sizeof data.szTip; ++i) {
    if (data.szTip[i] != 0) return false;
  }
  return true;
}

// Holds the application, the fakes and one component at a time. The fakes are members whose
// addresses sit in the toolkit's globals, so TearDown has to take them out before the fixture
// goes.
class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application is reached through a global; one left over from an earlier test would mix
    // into this one.
    ASSERT_EQ(tk::Application, nullptr);
    app = std::make_unique<tk::TApplication>();
    app->SetTitle("Vimo Pinlet");
    // The tests tell icons apart by handle and not by picture, so a few bytes will do.
    app->Icon().LoadFromBytes({0, 0, 1, 0, 1, 0});
    // One list for all four fakes keeps the order between entries of different fakes.
    shell.journal = pointer.journal = keyboard.journal = presenter.journal = &journal;
    // Appears as "640,470" in the expected entries.
    pointer.position = {640, 470};
    tk::SetShell(&shell);
    tk::SetPointer(&pointer);
    tk::SetKeyboard(&keyboard);
    tk::SetPopupPresenter(&presenter);
  }

  void TearDown() override {
    // The component goes first: its destruction sends a last NIM_DELETE, which the fake shell must
    // still receive, and gives up the application's notifications, which needs the application
    // alive.
    icon.reset();
    // Every component made by a test is gone, and so is its window.
    EXPECT_TRUE(tk::MessageWindows().empty());
    app.reset();
    tk::SetShell(nullptr);
    tk::SetPointer(nullptr);
    tk::SetKeyboard(nullptr);
    tk::SetPopupPresenter(nullptr);
  }

  // A component whose every event writes into the journal.
  TTrayIcon& Make() {
    // The new component is built before the assignment destroys the old one, so an add and then
    // the old one's delete may both be recorded. Clearing comes after that, and each test starts
    // with empty lists.
    icon = std::make_unique<TTrayIcon>(nullptr);
    Record(*icon);
    journal.clear();
    shell.requests.clear();
    return *icon;
  }

  void Record(TTrayIcon& t) {
    // Silent when the sender is right; a wrong one adds an entry of its own, which breaks any
    // comparison of the whole list.
    auto sender = [this, &t](tk::TObject* s) {
      if (s != &t) journal.push_back("wrong sender");
    };
    // The handlers outlive this call, so they hold sender by copy. The comma operator checks the
    // sender before the event is written.
    t.SetOnClick([this, sender](tk::TObject* s) { sender(s), journal.push_back("click"); });
    t.SetOnDblClick([this, sender](tk::TObject* s) { sender(s), journal.push_back("dblclick"); });
    t.SetOnMinimize([this, sender](tk::TObject* s) { sender(s), journal.push_back("minimize"); });
    t.SetOnRestore([this, sender](tk::TObject* s) { sender(s), journal.push_back("restore"); });
    t.SetOnMouseMove([this, sender](tk::TObject* s, tk::TShiftState shift, int x, int y) {
      sender(s);
      journal.push_back("move " + std::to_string(shift) + " " + std::to_string(x) + "," +
                        std::to_string(y));
    });
    // Makes the handlers for press and release. An entry reads name, button, shift state,
    // position: "down 0 8 640,470" is a left press with no key held.
    auto button = [this, sender](const char* what) {
      return [this, sender, what](tk::TObject* s, tk::TMouseButton b, tk::TShiftState shift, int x,
                                  int y) {
        sender(s);
        journal.push_back(std::string(what) + " " + std::to_string(b) + " " +
                          std::to_string(shift) + " " + std::to_string(x) + "," +
                          std::to_string(y));
      };
    };
    t.SetOnMouseDown(button("down"));
    t.SetOnMouseUp(button("up"));
  }

  tk::LRESULT Send(tk::UINT msg, tk::WPARAM wParam, tk::LPARAM lParam) {
    // The window handle is read before the message goes out and icon is not used afterwards, so a
    // handler may free the component during the call. Before the call icon must not be null.
    return tk::SendMessage(icon->IconData().hWnd, msg, wParam, lParam);
  }
  // The shell's callback carries the mouse message in lParam.
  void Shell(tk::LPARAM mouseMessage) { Send(tray::WM_TRAYNOTIFY, 0, mouseMessage); }

  // Only the component's events, without the reads and the shell's requests.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const std::string& e : journal) {
      // rfind(prefix, 0) == 0 asks whether the entry starts with the prefix. "popup" passes the
      // filter and stays in the list.
      if (e.rfind("key:", 0) != 0 && e.rfind("shell:", 0) != 0 && e != "cursor") out.push_back(e);
    }
    return out;
  }

  std::unique_ptr<tk::TApplication> app;
  std::vector<std::string> journal;
  fakes::FakeShell shell;
  fakes::FakePointer pointer;
  fakes::FakeKeyboard keyboard;
  fakes::FakePopupPresenter presenter;
  // Declared last, hence destroyed first if a reset was missed: the component needs the
  // application and the fakes above.
  std::unique_ptr<TTrayIcon> icon;
};

// ---- construction ---------------------------------------------------------

TEST_F(TrayIconTest, ConstructionAddsTheApplicationIconWithItsTitleAsTip) {
  // Not through Make, which would clear the very request looked at here.
  icon = std::make_unique<TTrayIcon>(nullptr);

  ASSERT_EQ(shell.requests.size(), 1u);
  const auto& [message, data] = shell.requests[0];
  EXPECT_EQ(message, tk::NIM_ADD);
  EXPECT_EQ(data.cbSize, 88u);
  EXPECT_NE(data.hWnd, 0u);
  EXPECT_EQ(tk::MessageWindows(), std::vector<tk::HWND>{data.hWnd});
  EXPECT_EQ(data.uID, 0u);
  // 1 + 2 + 4 = 7, the value other tests compare with; without the tip it is 3.
  EXPECT_EQ(data.uFlags, tk::NIF_MESSAGE | tk::NIF_ICON | tk::NIF_TIP);
  EXPECT_EQ(data.uCallbackMessage, 1025u);
  EXPECT_EQ(data.hIcon, app->Icon().Handle());
  EXPECT_NE(data.hIcon, 0u);
  EXPECT_EQ(TipOf(data), "Vimo Pinlet");
  EXPECT_TRUE(TipZeroPadded(data));

  // Its own copy of the application's icon; the hint stays empty.
  EXPECT_NE(&icon->Icon(), &app->Icon());
  // Two icon objects with one handle: copying an icon shares its image.
  EXPECT_EQ(icon->Icon().Handle(), app->Icon().Handle());
  EXPECT_EQ(icon->Hint(), "");
  EXPECT_EQ(icon->PopupMenu(), nullptr);
  EXPECT_FALSE(icon->ClickPending());
  // Compared byte by byte, so the record kept must equal the one sent even behind the text of the
  // tip.
  EXPECT_EQ(std::memcmp(&icon->IconData(), &data, sizeof data), 0);
}

TEST_F(TrayIconTest, TipIsTheTitleCutTo63CharactersAndAnEmptyTitleGivesNoTip) {
  // Titles on both sides of the limit: 63 characters fit whole, while 64 lose the last one to the
  // terminator. An empty title also drops the tip flag, 7 - 4 = 3.
  struct Case {
    std::string title;
    std::string tip;
    tk::UINT flags;
  } cases[] = {
      {std::string(70, 'a') + "tail", std::string(63, 'a'), 7},
      {std::string(63, 'b'), std::string(63, 'b'), 7},
      {std::string(64, 'c'), std::string(63, 'c'), 7},
      {"", "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("title of " + std::to_string(c.title.size()));
    app->SetTitle(c.title);
    shell.requests.clear();
    icon = std::make_unique<TTrayIcon>(nullptr);
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].data.uFlags, c.flags);
    EXPECT_EQ(TipOf(shell.requests[0].data), c.tip);
    EXPECT_TRUE(TipZeroPadded(shell.requests[0].data));
    // Destroys the component before the next pass clears the requests. Left to the assignment
    // above, its NIM_DELETE would follow the new NIM_ADD and the count would be 2.
    icon.reset();
  }
}

TEST_F(TrayIconTest, ConstructionTakesTheApplicationNotificationsOverwritingOldOnes) {
  int oldCalls = 0;
  // Set before the component exists, so that a call reaching them later shows they were not
  // replaced.
  app->OnMinimize = [&](tk::TObject*) { ++oldCalls; };
  app->OnRestore = [&](tk::TObject*) { ++oldCalls; };
  Make();

  app->Minimize();
  EXPECT_FALSE(tk::IsWindowVisible(app->Handle()));
  app->Restore();
  EXPECT_TRUE(tk::IsWindowVisible(app->Handle()));
  EXPECT_EQ(oldCalls, 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"minimize", "restore"}));
}

TEST_F(TrayIconTest, RefusedIconFailsWithOutOfResourcesAndLeavesNothingBehind) {
  int oldMinimize = 0, oldRestore = 0;
  app->OnMinimize = [&](tk::TObject*) { ++oldMinimize; };
  app->OnRestore = [&](tk::TObject*) { ++oldRestore; };
  // Makes the fake shell refuse NIM_ADD.
  shell.addResult = 0;
  // Kept now, because loading another image at the end changes what Handle returns.
  const tk::HICON appIcon = app->Icon().Handle();
  tk::TComponent owner(nullptr);

  try {
    // A throwing constructor yields no pointer, so nobody could delete the component later: the
    // constructor itself has to undo its entry in the owner, its window and its copy of the icon.
    new TTrayIcon(&owner);
    FAIL() << "construction succeeded";
  } catch (const tk::EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "Cannot create shell notification icon");
  }

  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.requests[0].message, tk::NIM_ADD);
  EXPECT_TRUE(owner.Components().empty());
  EXPECT_TRUE(tk::MessageWindows().empty());
  app->Minimize();
  app->Restore();
  // One call each: after the failure the application still has the handlers it had before.
  EXPECT_EQ(oldMinimize, 1);
  EXPECT_EQ(oldRestore, 1);
  // The failed component kept no copy of the icon: once the application lets
  // go of the image, nothing holds it.
  app->Icon().LoadFromBytes({9});
  EXPECT_EQ(tk::TIcon::ImageOf(appIcon), nullptr);
}

// ---- the window procedure -------------------------------------------------

struct Row {
  // The mouse message as the shell passes it on.
  tk::LPARAM lParam;
  std::vector<int> keysDown;
  std::vector<std::string> journal;  // keys and pointer reads, then events
  bool clickPendingAfter;
};

// The virtual keys Shift (16), Control (17) and Alt (18), then the pointer.
const std::vector<std::string> kReads = {"key:16", "key:17", "key:18", "cursor"};

// Puts the four reads in front of the given events, so Reads({"click"}) expects five entries. A
// row without Reads expects that neither keys nor pointer were asked.
std::vector<std::string> Reads(std::vector<std::string> then) {
  std::vector<std::string> out = kReads;
  out.insert(out.end(), then.begin(), then.end());
  return out;
}

// Combines the fixture with a row, so every row gets an application and fakes of its own.
class WndProcRows : public TrayIconTest, public ::testing::WithParamInterface<Row> {};

TEST_P(WndProcRows, ReadsKeysThenPointerThenCallsInOrder) {
  const Row& row = GetParam();
  // The icon id in wParam does not matter.
  for (tk::WPARAM wParam : {0u, 1u, 0xFFFFFFFFu}) {
    SCOPED_TRACE("wParam " + std::to_string(wParam));
    // A new component for each id: a click left pending by a press in one pass must not reach the
    // next.
    Make();
    keyboard.down = {row.keysDown.begin(), row.keysDown.end()};
    EXPECT_EQ(Send(tray::WM_TRAYNOTIFY, wParam, row.lParam), 0);
    EXPECT_EQ(journal, row.journal);
    EXPECT_EQ(icon->ClickPending(), row.clickPendingAfter);
    // A mouse message alone changes nothing in the shell.
    EXPECT_TRUE(shell.requests.empty());
    EXPECT_TRUE(presenter.shown.empty());
  }
}

// The second number of a press or release is the sum of the keys held (Shift 1, Alt 2, Control 4)
// and the button (left 8, right 16, middle 32). Control with a left press gives 4 + 8 = 12,
// Control with a middle release 4 + 32 = 36. Moves carry the keys only, and the three double-click
// messages read nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, WndProcRows,
    ::testing::Values(
        Row{512, {}, Reads({"move 0 640,470"}), false},
        Row{512, {tk::VK_SHIFT}, Reads({"move 1 640,470"}), false},
        Row{513, {}, Reads({"down 0 8 640,470"}), true},
        Row{513, {tk::VK_CONTROL}, Reads({"down 0 12 640,470"}), true},
        Row{513, {tk::VK_SHIFT, tk::VK_MENU}, Reads({"down 0 11 640,470"}), true},
        Row{513, {tk::VK_SHIFT, tk::VK_CONTROL, tk::VK_MENU}, Reads({"down 0 15 640,470"}), true},
        // A release with no press before it: no click.
        Row{514, {}, Reads({"up 0 8 640,470"}), false},
        Row{514, {tk::VK_CONTROL}, Reads({"up 0 12 640,470"}), false},
        Row{515, {tk::VK_SHIFT}, {"dblclick"}, false},
        // No menu assigned: the right press only fires OnMouseDown.
        Row{516, {}, Reads({"down 1 16 640,470"}), false},
        Row{516, {tk::VK_MENU}, Reads({"down 1 18 640,470"}), false},
        Row{517, {}, Reads({"up 1 16 640,470"}), false},
        Row{518, {}, {"dblclick"}, false},
        Row{519, {}, Reads({"down 2 32 640,470"}), false},
        Row{520, {tk::VK_CONTROL}, Reads({"up 2 36 640,470"}), false},
        Row{521, {}, {"dblclick"}, false},
        // Outside 512..521: nothing at all, not even a read.
        Row{511, {}, {}, false}, Row{522, {}, {}, false}, Row{0, {}, {}, false},
        Row{-1, {}, {}, false}, Row{1025, {}, {}, false}, Row{512 + 65536, {}, {}, false}));

// Needs no application or component, so it does without the fixture and installs a keyboard of its
// own, which must be taken out again before the local object goes.
TEST(KeyboardShiftState, ReadsShiftCtrlAltInThatOrderAndSetsNoButton) {
  fakes::FakeKeyboard keyboard;
  tk::SetKeyboard(&keyboard);
  struct Case {
    std::set<int> down;
    tk::TShiftState state;
  } cases[] = {
      {{}, 0},
      {{tk::VK_SHIFT}, 1},
      {{tk::VK_MENU}, 2},
      {{tk::VK_CONTROL}, 4},
      {{tk::VK_SHIFT, tk::VK_MENU}, 3},
      {{tk::VK_SHIFT, tk::VK_CONTROL, tk::VK_MENU}, 7},
      {{0x01, 0x02, 0x04}, 0},  // the mouse buttons' keys are not looked at
  };
  for (const Case& c : cases) {
    keyboard.down = c.down;
    // The fake gathers its reads over all passes; without this the second pass would see six.
    keyboard.reads.clear();
    EXPECT_EQ(tray::KeyboardShiftState(), c.state);
    // All three keys are read each time, even when the first is already down. The order of
    // reading, Shift, Control, Alt, is not the order of the values 1, 4, 2.
    EXPECT_EQ(keyboard.reads, (std::vector<int>{tk::VK_SHIFT, tk::VK_CONTROL, tk::VK_MENU}));
  }
  tk::SetKeyboard(nullptr);
}

// A left press sets the flag; the next left release clears it and fires OnClick before OnMouseUp.
// In 513, 513, 514, 514 the second press finds the flag already set, the first release clicks, and
// the second is a plain "up".
TEST_F(TrayIconTest, MouseSequencesAndTheClickPendingFlag) {
  struct Case {
    const char* name;
    std::vector<tk::LPARAM> messages;
    std::vector<std::string> events;
  } cases[] = {
      {"click", {513, 514}, {"down 0 8 640,470", "click", "up 0 8 640,470"}},
      {"double click",
       {513, 514, 515, 514},
       {"down 0 8 640,470", "click", "up 0 8 640,470", "dblclick", "up 0 8 640,470"}},
      {"release alone", {514, 514}, {"up 0 8 640,470", "up 0 8 640,470"}},
      // Right, middle and double-click messages leave a pending click alone.
      {"other buttons between",
       {513, 516, 517, 519, 520, 515, 518, 514},
       {"down 0 8 640,470", "down 1 16 640,470", "up 1 16 640,470", "down 2 32 640,470",
        "up 2 32 640,470", "dblclick", "dblclick", "click", "up 0 8 640,470"}},
      {"right and middle never click", {516, 517, 519, 520}, {"down 1 16 640,470",
        "up 1 16 640,470", "down 2 32 640,470", "up 2 32 640,470"}},
      {"two presses, one click", {513, 513, 514, 514},
       {"down 0 8 640,470", "down 0 8 640,470", "click", "up 0 8 640,470", "up 0 8 640,470"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    for (tk::LPARAM m : c.messages) Shell(m);
    EXPECT_EQ(Events(), c.events);
    // Every sequence ends with a release or never had a left press, so no click may be left over.
    EXPECT_FALSE(icon->ClickPending());
  }
}

TEST_F(TrayIconTest, LeftReleaseReadsKeysAndPointerBeforeOnClick) {
  Make();
  Shell(513);
  icon->SetOnClick([this](tk::TObject*) {
    journal.push_back("click");
    // Moves the pointer and presses Control between the two events. Values read after OnClick
    // would give "up 0 12 1,2"; the expected "up 0 8 640,470" shows they were taken before it.
    pointer.position = {1, 2};
    keyboard.down = {tk::VK_CONTROL};
  });
  // Drops the entries of the press, so that only the release is compared.
  journal.clear();
  Shell(514);
  EXPECT_EQ(journal, Reads({"click", "up 0 8 640,470"}));
}

TEST_F(TrayIconTest, RightPressShowsTheMenuAtThePointerOnlyWhileTheAppWindowIsHidden) {
  // Three conditions must meet for a popup: a right press, an assigned menu and a hidden
  // application window. The steps below take them away one at a time.
  tk::TPopupMenu menu(nullptr);
  Make();
  icon->SetPopupMenu(&menu);
  EXPECT_EQ(icon->PopupMenu(), &menu);

  // Visible application window: no menu.
  ASSERT_TRUE(tk::IsWindowVisible(app->Handle()));
  Shell(516);
  EXPECT_TRUE(presenter.shown.empty());

  tk::ShowWindow(app->Handle(), tk::SW_HIDE);
  // The popup reads the pointer again for itself.
  icon->SetOnMouseDown([this](tk::TObject*, tk::TMouseButton, tk::TShiftState, int, int) {
    journal.push_back("down");
    pointer.position = {5, 6};
  });
  journal.clear();
  Shell(516);
  // The second "cursor" behind "down" is the popup's own read, made after the handler moved the
  // pointer; hence the menu opens at 5,6 and not at 640,470.
  EXPECT_EQ(journal, Reads({"down", "cursor", "popup"}));
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].menu, &menu);
  EXPECT_EQ(presenter.shown[0].at.X, 5);
  EXPECT_EQ(presenter.shown[0].at.Y, 6);

  // The release and the other buttons never open it.
  for (tk::LPARAM m : {512, 513, 514, 515, 517, 518, 519, 520, 521}) Shell(m);
  EXPECT_EQ(presenter.shown.size(), 1u);

  // Restored application window: no menu again.
  tk::ShowWindow(app->Handle(), tk::SW_RESTORE);
  Shell(516);
  EXPECT_EQ(presenter.shown.size(), 1u);

  // Menu taken away while hidden: OnMouseDown only.
  tk::ShowWindow(app->Handle(), tk::SW_HIDE);
  icon->SetPopupMenu(nullptr);
  journal.clear();
  Shell(516);
  EXPECT_EQ(Events(), std::vector<std::string>{"down"});
  EXPECT_EQ(presenter.shown.size(), 1u);
}

TEST_F(TrayIconTest, SetPopupMenuHandsTheMenuToTheShellForTheIcon) {
  tk::TPopupMenu menu(nullptr), other(nullptr);
  Make();
  icon->SetPopupMenu(&menu);
  icon->SetPopupMenu(&other);
  icon->SetPopupMenu(nullptr);
  // Taking the menu away is reported as well, as a null menu.
  ASSERT_EQ(shell.menus.size(), 3u);
  const tk::TPopupMenu* expected[] = {&menu, &other, nullptr};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shell.menus[i].window, icon->IconData().hWnd) << i;
    EXPECT_EQ(shell.menus[i].id, icon->IconData().uID) << i;
    EXPECT_EQ(shell.menus[i].menu, expected[i]) << i;
  }
  // Only the menu: the icon's record is not sent again for it.
  EXPECT_TRUE(shell.requests.empty());
  EXPECT_EQ(icon->PopupMenu(), nullptr);
}

TEST_F(TrayIconTest, SessionMessages) {
  Make();
  // 1 agrees to the end of the session, whatever lParam says.
  EXPECT_EQ(Send(tk::WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_EQ(Send(tk::WM_QUERYENDSESSION, 0, 1), 1);
  // wParam 0 means that the session goes on after all, so the icon has to stay.
  EXPECT_EQ(Send(tk::WM_ENDSESSION, 0, 0), 0);
  EXPECT_TRUE(shell.requests.empty());

  // wParam 1 means that the session really ends: the icon is removed, though the component lives
  // on.
  EXPECT_EQ(Send(tk::WM_ENDSESSION, 1, 0), 0);
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.requests[0].message, tk::NIM_DELETE);
  EXPECT_EQ(std::memcmp(&shell.requests[0].data, &icon->IconData(), 88), 0);

  // Removal changes no field; destruction deletes once more with the same record.
  const tk::NOTIFYICONDATAA before = icon->IconData();
  icon.reset();
  ASSERT_EQ(shell.requests.size(), 2u);
  EXPECT_EQ(shell.requests[1].message, tk::NIM_DELETE);
  EXPECT_EQ(shell.requests[1].data.hWnd, before.hWnd);
  EXPECT_EQ(shell.requests[1].data.uID, 0u);
}

TEST_F(TrayIconTest, OtherMessagesAreAnsweredZeroAndDoNothing) {
  Make();
  // 513 and 514 are mouse messages only inside the lParam of 1025; as message numbers they mean
  // nothing here. 1024 and 1026 are the neighbours of 1025. The lParam of 513 would show up as a
  // press if one of these were taken for the callback.
  for (tk::UINT msg : {0u, 16u, 18u, 513u, 514u, 1024u, 1026u}) {
    EXPECT_EQ(Send(msg, 1, 513), 0) << msg;
  }
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(shell.requests.empty());
}

// ---- Hint and Icon --------------------------------------------------------

TEST_F(TrayIconTest, HintRules) {
  // One component through the whole test: each step starts from the hint the step before left, so
  // their order matters.
  Make();
  // Empty on a fresh component: nothing sent, the title stays the tip.
  icon->SetHint("");
  EXPECT_TRUE(shell.requests.empty());
  EXPECT_EQ(TipOf(icon->IconData()), "Vimo Pinlet");

  // The title's own text is a change: the stored hint was empty.
  icon->SetHint("Vimo Pinlet");
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.Last().message, tk::NIM_MODIFY);
  EXPECT_EQ(shell.Last().data.uFlags, 7u);
  EXPECT_EQ(TipOf(shell.Last().data), "Vimo Pinlet");

  // The same text again: nothing; the comparison heeds case.
  icon->SetHint("Vimo Pinlet");
  EXPECT_EQ(shell.requests.size(), 1u);
  icon->SetHint("vimo pinlet");
  ASSERT_EQ(shell.requests.size(), 2u);
  EXPECT_EQ(TipOf(shell.Last().data), "vimo pinlet");

  // A long hint stays whole; the tip gets 63 characters.
  const std::string longHint = std::string(63, 'x') + "yz";
  icon->SetHint(longHint);
  EXPECT_EQ(icon->Hint(), longHint);
  ASSERT_EQ(shell.requests.size(), 3u);
  EXPECT_EQ(TipOf(shell.Last().data), std::string(63, 'x'));

  // Empty after non-empty: tip emptied, NIF_TIP cleared, a modify without it.
  icon->SetHint("");
  ASSERT_EQ(shell.requests.size(), 4u);
  EXPECT_EQ(shell.Last().message, tk::NIM_MODIFY);
  EXPECT_EQ(shell.Last().data.uFlags, 3u);
  EXPECT_EQ(TipOf(shell.Last().data), "");
  EXPECT_TRUE(TipZeroPadded(shell.Last().data));
  EXPECT_EQ(icon->Hint(), "");

  // A short tip after a long one leaves no old characters behind.
  icon->SetHint("ab");
  EXPECT_EQ(TipOf(shell.Last().data), "ab");
  EXPECT_TRUE(TipZeroPadded(shell.Last().data));
  EXPECT_EQ(shell.Last().data.uFlags, 7u);
  // Every request carries the whole record unchanged otherwise.
  EXPECT_EQ(shell.Last().data.cbSize, 88u);
  EXPECT_EQ(shell.Last().data.uCallbackMessage, 1025u);
  EXPECT_EQ(shell.Last().data.hIcon, app->Icon().Handle());
}

TEST_F(TrayIconTest, IconRules) {
  Make();
  // Kept by value, to recognise the first image after the component's icon has changed.
  const tk::HICON original = icon->IconData().hIcon;

  // Its own icon object: nothing.
  icon->SetIcon(icon->Icon());
  EXPECT_TRUE(shell.requests.empty());

  // Another object: copied and shown at once.
  tk::TIcon other;
  other.LoadFromBytes({7, 7, 7});
  icon->SetIcon(other);
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.Last().message, tk::NIM_MODIFY);
  EXPECT_EQ(shell.Last().data.hIcon, other.Handle());
  EXPECT_NE(other.Handle(), original);
  EXPECT_NE(&icon->Icon(), &other);
  EXPECT_EQ(icon->Icon().Handle(), other.Handle());
  EXPECT_EQ(shell.Last().data.uFlags, 7u);

  // A copy with the same image as before is still a change of object: sent.
  icon->SetIcon(app->Icon());
  ASSERT_EQ(shell.requests.size(), 2u);
  EXPECT_EQ(shell.Last().data.hIcon, original);

  // A new image loaded into the object Icon returns: nothing reaches the shell.
  icon->Icon().LoadFromBytes({1, 2});
  EXPECT_EQ(shell.requests.size(), 2u);
  // The record keeps the handle it was given, so at this point it differs from the handle of
  // Icon().
  EXPECT_EQ(icon->IconData().hIcon, original);
  EXPECT_NE(icon->Icon().Handle(), original);
}

// ---- Minimize and Restore -------------------------------------------------

TEST_F(TrayIconTest, MinimizeHidesTheAppWindowBeforeOnMinimize) {
  Make();
  // Starts as true, so a handler that is never called fails the check below too.
  bool visibleInHandler = true;
  icon->SetOnMinimize([&](tk::TObject*) {
    visibleInHandler = tk::IsWindowVisible(app->Handle());
    journal.push_back("minimize");
  });
  icon->SetOnRestore([&](tk::TObject*) {
    // On the way back the window is shown first and the handler called after it.
    EXPECT_TRUE(tk::IsWindowVisible(app->Handle()));
    journal.push_back("restore");
  });
  icon->Minimize();
  EXPECT_FALSE(tk::IsWindowVisible(app->Handle()));
  EXPECT_FALSE(visibleInHandler);
  icon->Restore();
  EXPECT_TRUE(tk::IsWindowVisible(app->Handle()));
  EXPECT_EQ(journal, (std::vector<std::string>{"minimize", "restore"}));
  EXPECT_TRUE(shell.requests.empty());
}

TEST_F(TrayIconTest, MinimizeAndRestoreWithoutHandlersOnlyMoveTheAppWindow) {
  Make();
  // Replaces the handlers set by Make; with none set the call has to be skipped while the window
  // still moves.
  icon->SetOnMinimize(nullptr);
  icon->SetOnRestore(nullptr);
  icon->Minimize();
  EXPECT_FALSE(tk::IsWindowVisible(app->Handle()));
  icon->Restore();
  EXPECT_TRUE(tk::IsWindowVisible(app->Handle()));
  // The same through the application's own notifications.
  app->Minimize();
  EXPECT_FALSE(tk::IsWindowVisible(app->Handle()));
  app->Restore();
  EXPECT_TRUE(tk::IsWindowVisible(app->Handle()));
  EXPECT_TRUE(journal.empty());
}

// ---- every inner call dispatches virtually --------------------------------

class OverridingTrayIcon : public TTrayIcon {
 public:
  // Keeps a reference, so the list has to be there for as long as the component writes to it.
  OverridingTrayIcon(std::vector<std::string>& log) : TTrayIcon(nullptr), log_(log) {}
  // Like the other overrides except WndProc, it does not call the base, so any effect of the base
  // seen in the test means a call that went past the override.
  void UpdateIcon() override { log_.push_back("UpdateIcon"); }
  void Click() override { log_.push_back("Click"); }
  void DblClick() override { log_.push_back("DblClick"); }
  void RemoveIcon() override { log_.push_back("RemoveIcon"); }
  void PopupAtCursor() override { log_.push_back("PopupAtCursor"); }
  void MouseMove(tk::TShiftState s, std::int32_t, std::int32_t) override {
    log_.push_back("MouseMove " + std::to_string(s));
  }
  void MouseDown(tk::TMouseButton b, tk::TShiftState s, std::int32_t, std::int32_t) override {
    log_.push_back("MouseDown " + std::to_string(b) + " " + std::to_string(s));
  }
  void MouseUp(tk::TMouseButton b, tk::TShiftState s, std::int32_t, std::int32_t) override {
    log_.push_back("MouseUp " + std::to_string(b) + " " + std::to_string(s));
  }
  void Minimize() override { log_.push_back("Minimize"); }
  void Restore() override { log_.push_back("Restore"); }
  void WndProc(tk::TMessage& m) override {
    log_.push_back("WndProc " + std::to_string(m.Msg));
    // Has to pass the message on: the base's procedure is what calls the other methods.
    TTrayIcon::WndProc(m);
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(TrayIconTest, InnerCallsGoThroughTheOverrides) {
  std::vector<std::string> log;
  // While the base constructor runs, the overrides are not yet in force, so the real icon is added
  // and log stays empty. The NIM_ADD it sends is cleared below.
  auto* sub = new OverridingTrayIcon(log);
  icon.reset(sub);
  Record(*sub);
  tk::TPopupMenu menu(nullptr);
  sub->SetPopupMenu(&menu);
  // With the window visible the right press would not get as far as PopupAtCursor.
  tk::ShowWindow(app->Handle(), tk::SW_HIDE);
  shell.requests.clear();

  sub->SetHint("tip");
  tk::TIcon other;
  other.LoadFromBytes({3});
  sub->SetIcon(other);
  for (tk::LPARAM m : {512, 513, 514, 515, 516, 517}) Send(tray::WM_TRAYNOTIFY, 0, m);
  Send(tk::WM_ENDSESSION, 1, 0);
  app->Minimize();
  app->Restore();

  // 1025 is the shell's callback, 22 is WM_ENDSESSION. Click appears although MouseDown was
  // replaced without calling the base, so the pending flag does not depend on the base's
  // MouseDown.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "UpdateIcon", "UpdateIcon", "WndProc 1025", "MouseMove 0", "WndProc 1025",
                     "MouseDown 0 8", "WndProc 1025", "Click", "MouseUp 0 8", "WndProc 1025",
                     "DblClick", "WndProc 1025", "MouseDown 1 16", "PopupAtCursor",
                     "WndProc 1025", "MouseUp 1 16", "WndProc 22", "RemoveIcon", "Minimize",
                     "Restore"}));
  // The overrides replaced the base: no requests, no events, no menu.
  EXPECT_TRUE(shell.requests.empty());
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(presenter.shown.empty());
}

// ---- destruction ----------------------------------------------------------

TEST_F(TrayIconTest, DestroyedComponentReceivesNothing) {
  Make();
  // Kept so that messages can still be sent to the window number after the component is gone.
  const tk::HWND window = icon->IconData().hWnd;
  icon.reset();
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.requests[0].message, tk::NIM_DELETE);
  EXPECT_EQ(shell.requests[0].data.hWnd, window);

  EXPECT_EQ(tk::SendMessage(window, tray::WM_TRAYNOTIFY, 0, 513), 0);
  // A living component answers 1 here; 0 shows that its procedure is no longer reached.
  EXPECT_EQ(tk::SendMessage(window, tk::WM_QUERYENDSESSION, 0, 0), 0);
  // Handlers left behind would call into a freed component at the next Minimize or Restore.
  EXPECT_FALSE(app->OnMinimize);
  EXPECT_FALSE(app->OnRestore);
  app->Minimize();
  app->Restore();
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(shell.requests.size(), 1u);
}

TEST_F(TrayIconTest, DestructionLeavesNotificationsThatAreNoLongerItsOwn) {
  Make();
  int calls = 0;
  // Replaces only one of the two. Destruction may clear OnRestore, still the component's own, but
  // must leave this one.
  app->OnMinimize = [&](tk::TObject*) { ++calls; };
  icon.reset();
  EXPECT_TRUE(app->OnMinimize);
  EXPECT_FALSE(app->OnRestore);
  app->Minimize();
  EXPECT_EQ(calls, 1);

  // A later component's notifications survive an earlier one's destruction.
  auto first = std::make_unique<TTrayIcon>(nullptr);
  // Takes over both notifications from first, which is still alive; destroying first must not
  // clear what now belongs to the newer one.
  Make();
  first.reset();
  app->Minimize();
  EXPECT_EQ(Events(), std::vector<std::string>{"minimize"});
}

TEST_F(TrayIconTest, OwnerDestroysTheComponent) {
  auto owner = std::make_unique<tk::TComponent>(nullptr);
  // No smart pointer here: the owner deletes the component, and a second owner would delete it
  // twice.
  auto* owned = new TTrayIcon(owner.get());
  const tk::HWND window = owned->IconData().hWnd;
  EXPECT_EQ(owner->Components().size(), 1u);
  owner.reset();
  EXPECT_EQ(shell.Last().message, tk::NIM_DELETE);
  EXPECT_EQ(shell.Last().data.hWnd, window);
  EXPECT_TRUE(tk::MessageWindows().empty());
}

TEST_F(TrayIconTest, HandlerThatFreesTheComponentEndsTheMessage) {
  // OnClick frees the component during the left release: no OnMouseUp follows.
  Make();
  icon->SetOnClick([this](tk::TObject*) {
    journal.push_back("click");
    icon.reset();
  });
  Shell(513);
  const tk::HWND window = icon->IconData().hWnd;
  tk::SendMessage(window, tray::WM_TRAYNOTIFY, 0, 514);
  EXPECT_EQ(icon, nullptr);
  EXPECT_EQ(Events(), (std::vector<std::string>{"down 0 8 640,470", "click"}));

  // OnMouseDown frees it during a right press: no popup.
  tk::TPopupMenu menu(nullptr);
  Make();
  icon->SetPopupMenu(&menu);
  // Now the press would open the menu, so an empty presenter can only come from the freed
  // component.
  tk::ShowWindow(app->Handle(), tk::SW_HIDE);
  icon->SetOnMouseDown([this](tk::TObject*, tk::TMouseButton, tk::TShiftState, int, int) {
    icon.reset();
  });
  tk::SendMessage(icon->IconData().hWnd, tray::WM_TRAYNOTIFY, 0, 516);
  EXPECT_EQ(icon, nullptr);
  EXPECT_TRUE(presenter.shown.empty());

  // And during a left press: the window is gone with it.
  Make();
  // The left press would normally go on to mark a click as pending; once the handler has freed the
  // component, nothing of it may be written any more.
  icon->SetOnMouseDown([this](tk::TObject*, tk::TMouseButton, tk::TShiftState, int, int) {
    icon.reset();
  });
  Shell(513);
  EXPECT_EQ(icon, nullptr);
}

TEST_F(TrayIconTest, ExceptionFromAHandlerLeavesTheWindowProcedure) {
  // The loop that delivers the message shows it; the component does not hide it.
  Make();
  icon->SetOnMouseDown([](tk::TObject*, tk::TMouseButton, tk::TShiftState, int, int) {
    throw tk::Exception("boom");
  });
  EXPECT_THROW(Shell(513), tk::Exception);
  // A press counts as the start of a click only once OnMouseDown has returned, so the next release
  // would give no click.
  EXPECT_FALSE(icon->ClickPending());
}

}  // namespace
