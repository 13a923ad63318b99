// TMemo on Qt, with its lines as the editor displays them.
//
// A memo is a light widget that draws its text until it is first used (focus,
// a press, a key, the wheel); then a QPlainTextEdit is made inside it and
// takes over. A thousand stored notes are drawn at start-up, and most of them
// are never edited in a session: the editors, each a handful of widgets and a
// document, were most of the start-up's cost.
#pragma once
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/qt/QtImpl.h"

namespace tk {

struct MemoImpl;

// The displayed lines: every paragraph split where the editor wraps it.
class MemoLines final : public TStrings {
 public:
  explicit MemoLines(MemoImpl& memo) : memo_(memo) {}
  int Count() const override;
  std::string Get(int index) const override;
  void Add(const std::string& line) override;
  void Clear() override;
  // The layout may have changed: the lines are read again when next asked for.
  void Invalidate() { valid_ = false; }
  // The text changed: the lines read before are no longer the text's.
  void TextReplaced() {
    valid_ = false;
    read_ = false;
  }
  // Whether the lines, read before for the same text and width, now read
  // differently; they are read again to know.
  bool Rewrapped();

 private:
  const std::vector<std::string>& Read() const;
  MemoImpl& memo_;
  mutable std::vector<std::string> lines_;
  mutable bool valid_ = false;
  // Set once lines_ were read for the current text, at readWidth_.
  mutable bool read_ = false;
  mutable int readWidth_ = -1;
  mutable bool reading_ = false;
};

// The text of a memo without an editor, laid out to be drawn.
//
// It is one of a memo's two text engines, the editor's own layout being the
// other, and the two must give the same displayed lines: Lines() reads the one
// there is, and the store saves what it reads, so making the editor must change
// neither a note's lines nor its look. So a paragraph is laid out here as the
// editor lays it out (as wide as the memo less the editor's margins, in the
// memo's font and direction, broken at word boundaries or, for a longer word,
// anywhere) and drawn where the editor draws it. MemoDrawingTest holds the two
// to it, line for line and pixel for pixel.
struct MemoDrawnText {
  QString text;  // paragraphs split by '\n'
  std::vector<std::unique_ptr<QTextLayout>> paragraphs;
  std::vector<qreal> heights;  // each paragraph's height
  int width = -1;              // the width it was laid out for (-1: not laid out)
};

struct MemoImpl : ControlImpl {
  explicit MemoImpl(QWidget* parent);
  // The editor; null until the memo is first used.
  QPlainTextEdit* Editor() const { return editor.data(); }
  // The editor, made now if there is none yet.
  QPlainTextEdit* MakeEditor();
  // The editor goes again, and the text is drawn, when it lost the focus with
  // nothing of its own to keep: no change to take back or redo, the caret at
  // the start with nothing selected, the text not scrolled. A note that was
  // only passed through keeps no editor, which is a handful of widgets.
  void DropUnusedEditor();
  // The drawn text, laid out for the memo's current width and font.
  const MemoDrawnText& DrawnText();
  void TextChanged();
  void FillPalette(QPalette& palette) const override;
  void GeometryChanged() override;
  // Brings the editor's layout up to date with its current width, even while
  // hidden or never shown: Qt lays out only what it shows.
  void SyncLayout();
  // The editor's text changed: OnChange, unless the program made the change.
  void EditorChanged();
  // Something that can wrap the text anew reached the memo: OnRewrap if the
  // lines read before now read differently.
  void MayHaveRewrapped();

  MemoLines lines{*this};
  QPointer<QPlainTextEdit> editor;
  // The text while there is no editor.
  MemoDrawnText drawn;
  // The viewport's width when the editor last laid out the text (-1: never).
  int laidOutWidth = -1;
  // Set while Lines() changes the editor's text.
  bool programChange = false;
};

}  // namespace tk
