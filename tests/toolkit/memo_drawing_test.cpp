// A memo on the Qt backend draws its text itself until it is first used, and
// then makes its editor: the drawn text must look and wrap exactly as the
// editor's, and the first use must reach the editor as if it had been there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QPlainTextEdit>
#include <QFocusEvent>
#include <QCoreApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "support/ToolkitProbe.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/qt/QtMemo.h"

namespace {

tk::MemoImpl& Of(tk::TMemo& memo) { return static_cast<tk::MemoImpl&>(memo.Impl()); }

std::vector<std::string> LinesOf(const tk::TMemo& memo) {
  std::vector<std::string> lines;
  for (int i = 0; i < memo.Lines().Count(); ++i) lines.push_back(memo.Lines().Get(i));
  return lines;
}

// A note's memo: yellow, the note's font, in a form of its own.
struct Memo {
  Memo(int width, int height) : form(nullptr), memo(new tk::TMemo(&form, &form)) {
    form.SetBounds(0, 0, width + 20, height + 20);
    memo->SetBounds(0, 0, width, height);
    memo->SetColor(tk::clYellow);
    memo->SetFont(tk::TFont{"MS Sans Serif", -11, tk::clWindowText});
  }
  QImage Picture() { return Of(*memo).widget->grab().toImage(); }
  tk::TForm form;
  tk::TMemo* memo;
};

struct Case {
  const char* what;
  std::vector<std::string> lines;
  int width;
};

TEST(MemoDrawingTest, DrawnTextLooksAndWrapsAsTheEditorShowsIt) {
  const std::vector<Case> cases = {
      {"short lines", {"note 1 of the bench", "a second line of text"}, 122},
      {"a paragraph wrapped at words",
       {"The quick brown fox jumps over the lazy dog and keeps running far beyond the hills"},
       122},
      {"a word longer than the line", {"Supercalifragilisticexpialidocious-and-more-of-it"}, 90},
      {"spaces at the wrap and a tab", {"two  spaces   at\tthe wrap point of   these words"}, 100},
      {"empty lines between and after", {"", "alpha", "", "", "beta", ""}, 122},
      {"accents and other scripts", {"café, naïve, Ærø", "שלום עולם", "日本語のメモ"}, 122},
      {"text taller than the note", std::vector<std::string>(12, "line of a long note"), 122},
      {"a width of nothing", {"no room at all"}, 0},
      {"line and paragraph separators inside a line",
       {"one\u2028two", "three\u2029four", "tab\tand\rreturn", "hard\u00a0space"}, 122},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The lines added to an editor, to a memo that draws them, and to one
    // that then makes its editor with them.
    Memo edited(c.width, 92), drawn(c.width, 92), madeLater(c.width, 92);
    Of(*edited.memo).MakeEditor();
    for (const std::string& line : c.lines) {
      edited.memo->Lines().Add(line);
      drawn.memo->Lines().Add(line);
      madeLater.memo->Lines().Add(line);
    }
    Of(*madeLater.memo).MakeEditor();
    ASSERT_EQ(Of(*drawn.memo).Editor(), nullptr);
    for (Memo* other : {&drawn, &madeLater}) {
      EXPECT_EQ(LinesOf(*other->memo), LinesOf(*edited.memo));
      EXPECT_EQ(other->memo->Text(), edited.memo->Text());
      if (c.width > 0) {
        EXPECT_EQ(other->Picture(), edited.Picture());
      }
    }
    // Not an empty yellow box either.
    if (c.width > 0) {
      EXPECT_NE(drawn.Picture(), Memo(c.width, 92).Picture());
    }
    ASSERT_EQ(Of(*drawn.memo).Editor(), nullptr);
  }
}

TEST(MemoDrawingTest, TheDrawnTextFollowsTheMemosWidthAndItsAddedLines) {
  Memo drawn(200, 92), edited(200, 92);
  const std::string paragraph = "a paragraph that fits in a wide memo but not in a narrow one";
  drawn.memo->Lines().Add(paragraph);
  edited.memo->Lines().Add(paragraph);
  Of(*edited.memo).MakeEditor();
  const std::vector<std::string> wide = LinesOf(*drawn.memo);
  drawn.memo->SetWidth(80);
  edited.memo->SetWidth(80);
  EXPECT_GT(LinesOf(*drawn.memo).size(), wide.size());
  EXPECT_EQ(LinesOf(*drawn.memo), LinesOf(*edited.memo));
  EXPECT_EQ(drawn.Picture(), edited.Picture());
  drawn.memo->Lines().Add("added");
  edited.memo->Lines().Add("added");
  EXPECT_EQ(LinesOf(*drawn.memo), LinesOf(*edited.memo));
  EXPECT_EQ(drawn.Picture(), edited.Picture());
  drawn.memo->Lines().Clear();
  edited.memo->Lines().Clear();
  EXPECT_EQ(LinesOf(*drawn.memo), std::vector<std::string>{});
  EXPECT_EQ(drawn.Picture(), edited.Picture());
}

// A setting of the desktop can wrap the lines anew with the text and the
// width as they were: the memo's owner, told of neither, hears of it by
// OnRewrap, but only of lines it may have read and that now read otherwise.
TEST(MemoRewrapTest, LinesReadAndWrappedAnewRaiseOnRewrapOnce) {
  enum Editor { kDrawn, kEditing, kMadeAfter };
  enum Read { kRead, kNeverRead, kReadThenAdded };
  struct Setting {
    const char* what;
    probe::Desktop change;
    Editor editor;
    Read read;  // the lines before the change
    bool rewraps;
  };
  const Setting cases[] = {
      {"the desktop's font, drawn", probe::Desktop::SpacedFont, kDrawn, kRead, true},
      {"the desktop's font, in the editor", probe::Desktop::SpacedFont, kEditing, kRead, true},
      {"a style sheet's font, drawn", probe::Desktop::StyleSheetFont, kDrawn, kRead, true},
      {"a style sheet's margins, in the editor", probe::Desktop::StyleSheetMargins, kEditing, kRead, true},
      // The drawn text keeps the editor's own margins, not the style's.
      {"a style sheet's margins, then the editor made", probe::Desktop::StyleSheetMargins, kMadeAfter, kRead, true},
      // The owner, who added the line, knows that the lines read before are gone.
      {"the desktop's font, lines never read", probe::Desktop::SpacedFont, kEditing, kNeverRead, false},
      {"the desktop's font, a line added since", probe::Desktop::SpacedFont, kDrawn, kReadThenAdded, false},
      {"the layout direction", probe::Desktop::RightToLeft, kEditing, kRead, false},
  };
  for (const Setting& c : cases) {
    SCOPED_TRACE(c.what);
    Memo note(122, 92);
    note.memo->Lines().Add(
        "The quick brown fox jumps over the lazy dog while the five boxing wizards jump quickly");
    if (c.editor == kEditing) Of(*note.memo).MakeEditor();
    int heard = 0;
    note.memo->OnRewrap = [&heard](tk::TObject*) { ++heard; };
    std::vector<std::string> before;
    if (c.read != kNeverRead) before = LinesOf(*note.memo);
    if (c.read == kReadThenAdded) note.memo->Lines().Add("added");
    ASSERT_TRUE(probe::ChangeDesktop(c.change));
    if (c.editor == kMadeAfter) {
      EXPECT_EQ(heard, 0) << "before the editor was made";
      Of(*note.memo).MakeEditor();
    }
    probe::ProcessEvents();
    EXPECT_EQ(heard, c.rewraps ? 1 : 0);
    const std::vector<std::string> after = LinesOf(*note.memo);
    probe::RestoreDesktop();
    note.memo->OnRewrap = nullptr;
    if (c.read == kRead) {
      EXPECT_EQ(after != before, c.rewraps) << "the case no longer changes what it should";
    }
  }
}

TEST(MemoDrawingTest, TheFirstPressGoesToTheEditorWhereTheUserPressed) {
  // A press can come before the window is active, and so before the focus:
  // the form is not shown, and the press goes straight to the memo.
  Memo note(122, 92);
  note.memo->Lines().Add("first");
  note.memo->Lines().Add("second");
  QWidget* widget = Of(*note.memo).widget;
  // At the right end of the second line: the caret goes to its end, not to
  // the start of the text.
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(110, 20));
  ASSERT_NE(Of(*note.memo).Editor(), nullptr);
  QTest::keyClicks(Of(*note.memo).Editor(), QStringLiteral("!"));
  EXPECT_EQ(LinesOf(*note.memo), (std::vector<std::string>{"first", "second!"}));
}

TEST(MemoDrawingTest, TextDroppedOnTheDrawnTextGoesIntoTheEditor) {
  // A drop where the drag entered, with no move between: both reach the
  // memo's own widget, as the window system delivers them. Drops go to shown
  // windows only; in this one a button takes the focus when it is activated,
  // so the memo is still drawn by itself.
  tk::TForm form(nullptr);
  form.SetBounds(0, 0, 200, 140);
  auto* button = new tk::TButton(&form, &form);
  button->SetBounds(0, 100, 60, 20);
  auto* memo = new tk::TMemo(&form, &form);
  memo->SetBounds(0, 0, 122, 92);
  memo->Lines().Add("stored");
  form.Show();
  probe::ProcessEvents(20);
  QWidget* widget = Of(*memo).widget;
  ASSERT_EQ(Of(*memo).Editor(), nullptr);
  QMimeData dragged;
  dragged.setText(QStringLiteral("dropped "));
  QDragEnterEvent enter(QPoint(3, 8), Qt::CopyAction, &dragged, Qt::LeftButton, {});
  QCoreApplication::sendEvent(widget, &enter);
  EXPECT_TRUE(enter.isAccepted());
  probe::ProcessEvents(20);
  QDropEvent drop(QPointF(3, 8), Qt::CopyAction, &dragged, Qt::LeftButton, {});
  QCoreApplication::sendEvent(widget, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(LinesOf(*memo), std::vector<std::string>{"dropped stored"});

  // What is no text is not taken.
  Memo other(122, 92);
  QMimeData noText;
  noText.setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02"));
  QDragEnterEvent refused(QPoint(3, 8), Qt::CopyAction, &noText, Qt::LeftButton, {});
  QCoreApplication::sendEvent(Of(*other.memo).widget, &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST(MemoDrawingTest, FocusAndKeysGoToTheEditorAndWhatItLeavesGoesUpToTheWindow) {
  Memo note(122, 92);
  note.memo->Lines().Add("stored");
  int keysAtTheWindow = 0;
  struct WindowKeys : QObject {
    explicit WindowKeys(int& counter) : count(counter) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) ++count;
      return false;
    }
    int& count;
  } windowKeys(keysAtTheWindow);
  note.form.Impl().widget->installEventFilter(&windowKeys);
  note.form.Show();
  probe::ProcessEvents(20);

  note.memo->SetFocus();
  probe::ProcessEvents(20);
  ASSERT_NE(Of(*note.memo).Editor(), nullptr);
  EXPECT_TRUE(note.memo->Focused());
  EXPECT_EQ(QApplication::focusWidget(), Of(*note.memo).Editor());

  // A key the editor does not use (Escape) goes on up, once, and not round.
  Memo other(122, 92);
  other.form.Impl().widget->installEventFilter(&windowKeys);
  keysAtTheWindow = 0;
  QTest::keyClick(Of(*other.memo).widget, Qt::Key_Escape);
  EXPECT_EQ(keysAtTheWindow, 1);
  QTest::keyClicks(Of(*other.memo).widget, QStringLiteral("typed"));
  EXPECT_EQ(LinesOf(*other.memo), std::vector<std::string>{"typed"});
}

// An editor keeps nothing of its own when the focus only passed through it:
// it goes when the focus leaves, and the text is drawn again as it stood. One
// used (typed in, its caret moved, text selected) stays, and so does one
// whose focus went to its own menu.
TEST(MemoDrawingTest, AnEditorTheFocusOnlyPassedThroughGoesWhenTheFocusLeaves) {
  struct Use {
    const char* what;
    std::function<void(QPlainTextEdit&)> use;
    bool stays;
  };
  const std::vector<Use> uses = {
      {"only given the focus", [](QPlainTextEdit&) {}, false},
      {"typed in", [](QPlainTextEdit& e) { QTest::keyClicks(&e, QStringLiteral("x")); }, true},
      {"its caret moved", [](QPlainTextEdit& e) { QTest::keyClick(&e, Qt::Key_End); }, true},
      {"all its text selected", [](QPlainTextEdit& e) { e.selectAll(); }, true},
      {"the focus gone to its menu", [](QPlainTextEdit& e) {
         QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
         QCoreApplication::sendEvent(&e, &out);
       }, true},
  };
  for (const Use& c : uses) {
    SCOPED_TRACE(c.what);
    tk::TForm form(nullptr);
    form.SetBounds(0, 0, 300, 140);
    auto* memo = new tk::TMemo(&form, &form);
    auto* next = new tk::TMemo(&form, &form);
    memo->SetBounds(0, 0, 140, 120);
    next->SetBounds(150, 0, 140, 120);
    memo->Lines().Add("stored\xC2\xA0with a hard space");
    memo->Lines().Add("and a second line");
    const std::vector<std::string> stored = LinesOf(*memo);
    form.Show();
    probe::ProcessEvents(20);

    memo->SetFocus();
    probe::ProcessEvents(20);
    QPlainTextEdit* editor = Of(*memo).Editor();
    ASSERT_NE(editor, nullptr);
    c.use(*editor);
    const std::vector<std::string> used = LinesOf(*memo);
    if (std::string(c.what) != "the focus gone to its menu") next->SetFocus();
    probe::ProcessEvents(20);
    EXPECT_EQ(Of(*memo).Editor() != nullptr, c.stays);
    EXPECT_EQ(LinesOf(*memo), used);
    if (c.stays) continue;
    EXPECT_EQ(used, stored);
    memo->SetFocus();
    probe::ProcessEvents(20);
    ASSERT_NE(Of(*memo).Editor(), nullptr) << "made again for the next focus";
    EXPECT_EQ(QApplication::focusWidget(), Of(*memo).Editor());
    EXPECT_EQ(LinesOf(*memo), stored);
  }
}

}  // namespace
