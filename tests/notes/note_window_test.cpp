// The note window on the real backend (offscreen): how it is made, resized,
// deleted by its own "Exit", its context menu and its displayed lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notes/Tombstone.h"
#include "notes/UFoglio.h"
#include "support/BackendMain.h"
#include "support/FakePopupPresenter.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Application.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Platform.h"

using notes::TTFoglio;

namespace {

// Every menu of this suite is shown by the recorder, never by Qt.
fakes::FakePopupPresenter presenter;
const bool kPresenterInstalled = testsupport::BeforeBackend([] { tk::SetPopupPresenter(&presenter); });

class NoteWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    presenter.shown.clear();
    presenter.choose = nullptr;
    owner = std::make_unique<tk::TComponent>(nullptr);
  }
  TTFoglio* Make() { return new TTFoglio(owner.get()); }

  static std::vector<std::string> Lines(const notes::INote& n) {
    std::vector<std::string> out;
    for (int i = 0; i < n.LineCount(); ++i) out.push_back(n.Line(i));
    return out;
  }
  static std::string Joined(const notes::INote& n) {
    std::string s;
    for (const std::string& l : Lines(n)) s += l;
    return s;
  }
  static void ExpectEditorCoversClientArea(const TTFoglio& note) {
    EXPECT_EQ(note.Memo1->Left(), 0);
    EXPECT_EQ(note.Memo1->Top(), 0);
    EXPECT_EQ(note.Memo1->Width(), note.ClientWidth());
    EXPECT_EQ(note.Memo1->Height(), note.ClientHeight());
  }

  // The owner stands for the main window: it frees the notes at the end.
  std::unique_ptr<tk::TComponent> owner;
};

const std::string kParagraph =
    "The quick brown fox jumps over the lazy dog while the five boxing wizards jump quickly "
    "and a wizard's job is to vex chumps quickly in fog.";

TEST_F(NoteWindowTest, IsMadeHiddenAtItsPlaceWithTheEditorFillingTheClientArea) {
  TTFoglio* note = Make();
  EXPECT_EQ(note->Left(), 21);
  EXPECT_EQ(note->Top(), 52);
  EXPECT_EQ(note->Width(), 122);
  EXPECT_EQ(note->Height(), 92);
  EXPECT_EQ(note->Caption(), "Pinlet");
  EXPECT_FALSE(note->Visible());
  EXPECT_TRUE(note->StayOnTop());
  EXPECT_EQ(note->BorderStyle(), tk::bsSizeToolWin);
  EXPECT_EQ(note->Color(), tk::clYellow);
  EXPECT_EQ(note->Memo1->Color(), tk::clYellow);
  EXPECT_EQ(note->Font().Name, "MS Sans Serif");
  EXPECT_EQ(note->Font().Height, -11);
  EXPECT_EQ(note->ActiveControl(), note->Memo1);
  EXPECT_EQ(note->Owner(), owner.get());
  // The title bar and the frame take their part of the outer size.
  EXPECT_LT(note->ClientWidth(), note->Width());
  EXPECT_LT(note->ClientHeight(), note->Height());
  EXPECT_GT(note->ClientWidth(), 0);
  EXPECT_GT(note->ClientHeight(), 0);
  ExpectEditorCoversClientArea(*note);
  EXPECT_EQ(note->LineCount(), 0);
  // Its components, in the order of the form's definition.
  ASSERT_EQ(note->Components().size(), 3u);
  EXPECT_EQ(note->Components()[0], note->Memo1);
  EXPECT_EQ(note->Components()[1], note->PopupMenu1);
  EXPECT_EQ(note->Components()[2], note->Exit1);
}

TEST_F(NoteWindowTest, EditorKeepsCoveringTheClientAreaAfterEveryResize) {
  TTFoglio* note = Make();
  const std::vector<std::pair<int, int>> sizes = {
      {300, 200}, {122, 92}, {40, 30}, {500, 60}, {60, 500}, {23, 21}, {800, 600}};
  for (bool shown : {false, true}) {
    note->SetVisible(shown);
    for (auto [w, h] : sizes) {
      SCOPED_TRACE("shown " + std::to_string(shown) + ", " + std::to_string(w) + " x " + std::to_string(h));
      // Loading sets the height first, then the width.
      note->SetHeight(h);
      note->SetWidth(w);
      probe::ProcessEvents();
      EXPECT_EQ(note->Width(), w);
      EXPECT_EQ(note->Height(), h);
      ExpectEditorCoversClientArea(*note);
    }
  }
}

TEST_F(NoteWindowTest, ASizeBeyondTheDesktopIsShownAtTheDesktopsAndKeptUntilTheNoteIsResized) {
  int left = 0, top = 0, right = 0, bottom = 0;
  for (const tk::TRect& d : tk::Screen().Displays()) {
    left = std::min(left, d.Left), top = std::min(top, d.Top);
    right = std::max(right, d.Right), bottom = std::max(bottom, d.Bottom);
  }
  const int desktopWidth = right - left, desktopHeight = bottom - top;
  ASSERT_GT(desktopWidth, 300);
  ASSERT_GT(desktopHeight, 200);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{32767, 32767}, {99999999, 2147483647}}) {
    TTFoglio* note = Make();
    note->SetHeight(h);
    note->SetWidth(w);
    probe::ProcessEvents();
    EXPECT_LE(note->tk::TForm::Width(), desktopWidth);
    EXPECT_LE(note->tk::TForm::Height(), desktopHeight);
    ExpectEditorCoversClientArea(*note);
    // What the store writes back is what it read, while nobody resized the note.
    EXPECT_EQ(note->Width(), w);
    EXPECT_EQ(note->Height(), h);
    note->Show();
    probe::ProcessEvents();
    EXPECT_EQ(note->Width(), w);
    // Resized, it has the size it was given.
    note->tk::TForm::SetWidth(300);
    note->tk::TForm::SetHeight(200);
    probe::ProcessEvents();
    EXPECT_EQ(note->Width(), 300);
    EXPECT_EQ(note->Height(), 200);
  }
  // A size below the window's least one reads as given too.
  for (const int w : {-5, 0, 1}) {
    TTFoglio* note = Make();
    note->SetHeight(w);
    note->SetWidth(w);
    probe::ProcessEvents();
    EXPECT_GE(note->tk::TForm::Width(), 0) << w;
    EXPECT_EQ(note->Width(), w);
    EXPECT_EQ(note->Height(), w);
  }
  // A size the desktop holds is the window's own.
  TTFoglio* small = Make();
  small->SetWidth(desktopWidth);
  EXPECT_EQ(small->tk::TForm::Width(), desktopWidth);
  EXPECT_EQ(small->Width(), desktopWidth);
}

TEST_F(NoteWindowTest, ResizingByTheFrameKeepsTheEditorCovering) {
  TTFoglio* note = Make();
  note->Show();
  probe::ProcessEvents();
  // The bottom-right corner, dragged out by 60 and 40 pixels.
  probe::LeftDrag(*note, note->Width() - 1, note->Height() - 1, 60, 40);
  probe::ProcessEvents();
  EXPECT_EQ(note->Width(), 182);
  EXPECT_EQ(note->Height(), 132);
  EXPECT_EQ(note->Left(), 21);
  ExpectEditorCoversClientArea(*note);
  // The title bar moves the note without changing its size.
  probe::LeftDrag(*note, 40, 8, 30, 20);
  probe::ProcessEvents();
  EXPECT_EQ(note->Left(), 51);
  EXPECT_EQ(note->Top(), 72);
  EXPECT_EQ(note->Width(), 182);
}

TEST_F(NoteWindowTest, ExitLeavesAHiddenTombstoneThatIsNotFreed) {
  for (bool withText : {true, false}) {
    SCOPED_TRACE(withText ? "with text" : "empty");
    TTFoglio* note = Make();
    if (withText) {
      note->AddLine("shopping");
      note->AddLine(kParagraph);
    }
    note->Show();
    ASSERT_TRUE(note->Visible());
    note->Exit1->Click();
    EXPECT_EQ(Lines(*note), std::vector<std::string>{"<deleted>"});
    EXPECT_EQ(note->Caption(), "<deleted>");
    EXPECT_TRUE(notes::IsTombstone(*note));
    EXPECT_FALSE(note->Visible());
    // Still made, still owned by the main window.
    const auto& forms = tk::TForm::Forms();
    EXPECT_NE(std::find(forms.begin(), forms.end(), note), forms.end());
    const auto& owned = owner->Components();
    EXPECT_NE(std::find(owned.begin(), owned.end(), note), owned.end());
  }
}

TEST_F(NoteWindowTest, ExitTellsOfTheEditThenOfTheDeletionOnce) {
  TTFoglio* note = Make();
  note->AddLine("text");
  note->Show();
  std::vector<std::string> heard;
  note->OnEdited = [&](tk::TObject* s) {
    heard.push_back(std::string("edited:") + (notes::IsTombstone(*static_cast<TTFoglio*>(s)) ? "deleted" : "live"));
  };
  note->OnDeleted = [&](tk::TObject* s) {
    heard.push_back("deleted");
    EXPECT_EQ(s, note);
    EXPECT_FALSE(note->Visible());
  };
  note->Exit1->Click();
  EXPECT_EQ(heard, (std::vector<std::string>{"edited:deleted", "deleted"}));
}

// A save passes over a note whose stamp it wrote before: every change of
// what the store keeps of a note, by the user or by the program, gives the
// note a stamp no note had; reading it gives none.
TEST_F(NoteWindowTest, EveryChangeTheStoreKeepsGivesTheNoteANewStamp) {
  struct Change {
    const char* what;
    bool shown;  // else the note stays hidden, as a stored note is filled before it is shown
    std::function<void(TTFoglio&)> make;
    // Or a setting of the desktop, which wraps the displayed lines anew.
    std::optional<probe::Desktop> desktop = std::nullopt;
  };
  const Change changes[] = {
      {"typed into", true, [](TTFoglio& n) { probe::Type(*n.Memo1, "typed"); }},
      {"a line broken by Enter", true, [](TTFoglio& n) { probe::PressKey(*n.Memo1, probe::Key::Enter); }},
      {"dragged by its title bar", true, [](TTFoglio& n) { probe::LeftDrag(n, 40, 8, 30, 20); }},
      {"resized by its frame", true,
       [](TTFoglio& n) { probe::LeftDrag(n, n.Width() - 1, n.Height() - 1, 60, 40); }},
      {"a line added", false, [](TTFoglio& n) { n.AddLine("added"); }},
      {"moved left", false, [](TTFoglio& n) { n.SetLeft(n.Left() + 30); }},
      {"moved down", false, [](TTFoglio& n) { n.SetTop(n.Top() + 30); }},
      {"made wider", false, [](TTFoglio& n) { n.SetWidth(n.Width() + 30); }},
      {"made taller", false, [](TTFoglio& n) { n.SetHeight(n.Height() + 30); }},
      {"moved while shown", true, [](TTFoglio& n) { n.SetLeft(n.Left() + 30); }},
      {"made wider while shown", true, [](TTFoglio& n) { n.SetWidth(n.Width() + 30); }},
      {"switched to the normal style", true, [](TTFoglio& n) { n.SetStayOnTop(false); }},
      {"hidden", true, [](TTFoglio& n) { n.SetVisible(false); }},
      {"shown", false, [](TTFoglio& n) { n.SetVisible(true); }},
      {"deleted by its Exit", true, [](TTFoglio& n) { n.Exit1->Click(); }},
      {"deleted by Delete All", true, [](TTFoglio& n) { n.SetCaption(notes::kDeletedCaption); }},
      {"wrapped anew by the desktop's font", false, nullptr, probe::Desktop::SpacedFont},
      {"wrapped anew by the desktop's font while shown", true, nullptr, probe::Desktop::SpacedFont},
      {"wrapped anew by a style sheet's font", true, nullptr, probe::Desktop::StyleSheetFont},
      {"wrapped anew by a style sheet's margins", true, nullptr, probe::Desktop::StyleSheetMargins},
  };
  std::vector<std::uint64_t> seen;
  for (const Change& change : changes) {
    TTFoglio* note = Make();
    note->AddLine("some text");
    // A paragraph that a new font or new margins wrap otherwise.
    note->AddLine(kParagraph);
    if (change.shown) note->Show();
    probe::ProcessEvents();
    const std::uint64_t before = note->Stamp();
    EXPECT_NE(before, 0u);
    // Reading what a save reads changes nothing.
    std::string read = std::to_string(note->Left() + note->Top() + note->Width() + note->Height());
    for (int i = 0; i < note->LineCount(); ++i) note->AppendLine(i, read);
    const std::vector<std::string> readLines = Lines(*note);
    probe::ProcessEvents();
    EXPECT_EQ(note->Stamp(), before) << change.what << ": a new stamp without a change";
    if (change.desktop) {
      if (!probe::ChangeDesktop(*change.desktop)) continue;  // the windows keep their own
    } else {
      change.make(*note);
    }
    probe::ProcessEvents();
    const std::uint64_t after = note->Stamp();
    if (change.desktop) {
      EXPECT_NE(Lines(*note), readLines) << change.what << ": the lines stayed as they were";
      probe::RestoreDesktop();
    }
    EXPECT_NE(after, before) << change.what;
    seen.push_back(before);
    seen.push_back(after);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two notes held the same stamp";
}

TEST_F(NoteWindowTest, RightClickInTheTextOpensTheMenuWithTheSingleItemExit) {
  TTFoglio* note = Make();
  note->AddLine("some text");
  note->Show();
  probe::ProcessEvents();
  probe::RightClick(*note->Memo1, 20, 10);
  ASSERT_EQ(presenter.shown.size(), 1u);
  tk::TPopupMenu* menu = presenter.shown[0].menu;
  EXPECT_EQ(menu, note->PopupMenu1);
  ASSERT_EQ(menu->Items().Count(), 1);
  EXPECT_EQ(menu->Items().Items(0)->Caption(), "Exit");
  const tk::TPoint at = probe::ScreenPoint(*note->Memo1, 20, 10);
  EXPECT_EQ(presenter.shown[0].at.X, at.X);
  EXPECT_EQ(presenter.shown[0].at.Y, at.Y);
}

TEST_F(NoteWindowTest, ChoosingExitFromTheContextMenuDeletesTheNote) {
  TTFoglio* note = Make();
  note->AddLine("to be deleted");
  note->Show();
  probe::ProcessEvents();
  presenter.choose = [](tk::TPopupMenu& menu) { menu.Items().Items(0)->Click(); };
  probe::RightClick(*note->Memo1, 5, 5);
  EXPECT_EQ(note->Caption(), "<deleted>");
  EXPECT_EQ(Lines(*note), std::vector<std::string>{"<deleted>"});
  EXPECT_FALSE(note->Visible());
}

TEST_F(NoteWindowTest, ALongParagraphCountsAsItsDisplayedLines) {
  TTFoglio* neverShown = Make();
  neverShown->AddLine(kParagraph);
  TTFoglio* shown = Make();
  shown->AddLine(kParagraph);
  shown->Show();
  probe::ProcessEvents(20);

  const std::vector<std::string> lines = Lines(*neverShown);
  EXPECT_GT(lines.size(), 3u);
  EXPECT_EQ(Lines(*shown), lines);
  // Split where the display wraps it: nothing lost, nothing added.
  EXPECT_EQ(Joined(*neverShown), kParagraph);

  // A wider note wraps it into fewer lines, shown or not.
  neverShown->SetWidth(400);
  shown->SetWidth(400);
  probe::ProcessEvents(20);
  EXPECT_LT(Lines(*neverShown).size(), lines.size());
  EXPECT_EQ(Lines(*shown), Lines(*neverShown));
}

TEST_F(NoteWindowTest, LinesSurviveAStyleSwitchAndAHide) {
  TTFoglio* note = Make();
  note->AddLine("first");
  note->AddLine(kParagraph);
  note->Show();
  probe::ProcessEvents(20);
  const std::vector<std::string> before = Lines(*note);
  ASSERT_GT(before.size(), 3u);

  note->SetStayOnTop(false);
  probe::ProcessEvents(20);
  EXPECT_EQ(Lines(*note), before);
  note->SetStayOnTop(true);
  probe::ProcessEvents(20);
  EXPECT_EQ(Lines(*note), before);
  note->SetVisible(false);
  probe::ProcessEvents(20);
  EXPECT_EQ(Lines(*note), before);
  note->SetStayOnTop(false);
  EXPECT_EQ(Lines(*note), before);
}

TEST_F(NoteWindowTest, AddedLinesReadBackIncludingEmptyOnes) {
  TTFoglio* note = Make();
  const std::vector<std::string> added = {"alpha", "", "", "beta", " indented", "", "last"};
  for (const std::string& l : added) note->AddLine(l);
  EXPECT_EQ(Lines(*note), added);
  // An empty line at the end is a line too; only the break after it is not.
  note->AddLine("");
  EXPECT_EQ(note->LineCount(), static_cast<int>(added.size()) + 1);
  EXPECT_EQ(note->Line(note->LineCount() - 1), "");
  EXPECT_THROW(note->Line(note->LineCount()), tk::Exception);
  EXPECT_THROW(note->Line(-1), tk::Exception);
}

TEST_F(NoteWindowTest, TypedTextIsReadAsLinesAndALineAddedAfterItStandsAlone) {
  TTFoglio* note = Make();
  note->Show();
  probe::ProcessEvents();
  probe::Type(*note->Memo1, "typed");
  probe::PressKey(*note->Memo1, probe::Key::Enter);
  probe::Type(*note->Memo1, "no break at the end");
  EXPECT_EQ(Lines(*note), (std::vector<std::string>{"typed", "no break at the end"}));
  note->AddLine("added");
  EXPECT_EQ(Lines(*note), (std::vector<std::string>{"typed", "no break at the end", "added"}));
}

TEST_F(NoteWindowTest, UndoInTheEditorNeverTakesBackAddedLines) {
  // Undoing the user's typing must not go on to remove a stored note's text.
  TTFoglio* note = Make();
  note->AddLine("stored");
  note->AddLine("text");
  note->Show();
  probe::ProcessEvents();
  probe::PressKey(*note->Memo1, probe::Key::Undo);
  probe::ProcessEvents();
  EXPECT_EQ(Lines(*note), (std::vector<std::string>{"stored", "text"}));
  // What the user types is still undone.
  probe::Type(*note->Memo1, "x");
  ASSERT_NE(Lines(*note), (std::vector<std::string>{"stored", "text"}));
  probe::PressKey(*note->Memo1, probe::Key::Undo);
  probe::ProcessEvents();
  EXPECT_EQ(Lines(*note), (std::vector<std::string>{"stored", "text"}));
}

TEST_F(NoteWindowTest, UndoNeverTakesBackALineAddedToTheEditorTheUserTypedIn) {
  // The editor stands already: the line goes into its text, not into its making.
  TTFoglio* note = Make();
  note->Show();
  probe::ProcessEvents();
  probe::Type(*note->Memo1, "typed");
  note->AddLine("added");
  ASSERT_EQ(Lines(*note), (std::vector<std::string>{"typed", "added"}));
  probe::PressKey(*note->Memo1, probe::Key::Undo);
  probe::ProcessEvents();
  EXPECT_EQ(Lines(*note), (std::vector<std::string>{"typed", "added"}));
  // Typing after it is undone as before, wherever the caret stood.
  probe::Type(*note->Memo1, "x");
  ASSERT_NE(Lines(*note), (std::vector<std::string>{"typed", "added"}));
  probe::PressKey(*note->Memo1, probe::Key::Undo);
  probe::ProcessEvents();
  EXPECT_EQ(Lines(*note), (std::vector<std::string>{"typed", "added"}));
}

TEST_F(NoteWindowTest, FreeingANoteThroughItsInterfaceRemovesItsWindow) {
  TTFoglio* note = Make();
  note->Show();
  const auto count = tk::TForm::Forms().size();
  notes::INote* asNote = note;
  delete asNote;
  EXPECT_EQ(tk::TForm::Forms().size(), count - 1);
  EXPECT_TRUE(owner->Components().empty());
}

}  // namespace
