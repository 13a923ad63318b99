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
  void Invalidate() { valid_ = false; }

 private:
  const std::vector<std::string>& Read() const;
  MemoImpl& memo_;
  mutable std::vector<std::string> lines_;
  mutable bool valid_ = false;
};

// The text of a memo without an editor, laid out as the editor lays it out.
struct MemoTextLayout {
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
  // The text without an editor, laid out for the memo's current width and font.
  const MemoTextLayout& TextLayout();
  void TextChanged();
  void FillPalette(QPalette& palette) const override;
  void GeometryChanged() override;
  // Brings the editor's layout up to date with its current width, even while
  // hidden or never shown: Qt lays out only what it shows.
  void SyncLayout();
  // The editor's text changed: OnChange, unless the program made the change.
  void EditorChanged();

  MemoLines lines{*this};
  QPointer<QPlainTextEdit> editor;
  // The text while there is no editor: paragraphs split by '\n'.
  QString text;
  MemoTextLayout layout;
  // The viewport's width when the editor last laid out the text (-1: never).
  int laidOutWidth = -1;
  // Set while Lines() changes the editor's text.
  bool programChange = false;
};

}  // namespace tk
