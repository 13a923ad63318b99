#include "toolkit/qt/QtMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "toolkit/Exceptions.h"
#include "toolkit/Menus.h"

namespace tk {
namespace {

class MemoWidget final : public QPlainTextEdit {
 public:
  MemoWidget(QWidget* parent, MemoImpl* impl) : QPlainTextEdit(parent), impl_(impl) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // With both bars off a hidden editor wraps exactly as a shown one.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Otherwise the editor's minimum becomes the window's.
    setMinimumSize(0, 0);
    setTabChangesFocus(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    document()->setDocumentMargin(2);
    connect(document(), &QTextDocument::contentsChanged, this, [impl] { impl->lines.Invalidate(); });
  }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    // Only the control's own menu, never Qt's.
    event->accept();
    auto* memo = impl_->control ? static_cast<TMemo*>(impl_->control) : nullptr;
    if (!memo || !memo->PopupMenu()) return;
    const QPoint at = event->globalPos();
    qt::Guarded([memo, at] { memo->PopupMenu()->Popup(at.x(), at.y()); });
  }

  void keyPressEvent(QKeyEvent* event) override {
    // Enter starts a new line, with or without modifiers: no soft line breaks.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isReadOnly()) {
      textCursor().insertText(QStringLiteral("\n"));
      ensureCursorVisible();
      event->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }

  // The viewport's resizes, which set the wrap width.
  void resizeEvent(QResizeEvent* event) override {
    impl_->lines.Invalidate();
    QPlainTextEdit::resizeEvent(event);
    impl_->laidOutWidth = event->size().width();
  }

  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange) impl_->lines.Invalidate();
    QPlainTextEdit::changeEvent(event);
  }

 private:
  MemoImpl* impl_;
};

bool IsBreak(QChar c) {
  return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar('\n') ||
         c == QChar('\r');
}

QString WithoutBreaks(QString s) {
  s.removeIf(IsBreak);
  return s;
}

}  // namespace

MemoImpl::MemoImpl(QWidget* parent) : ControlImpl(nullptr) {
  widget = new MemoWidget(parent, this);
  color = clWhite;
}

void MemoImpl::FillPalette(QPalette& p) const {
  ControlImpl::FillPalette(p);
  p.setColor(QPalette::Base, qt::ToQColor(color));
}

void MemoImpl::SyncLayout() {
  QPlainTextEdit* e = Editor();
  if (!e) return;
  e->ensurePolished();
  // A hidden editor gets no resize events, and only they place the viewport
  // and set the wrap width from it: they are delivered here. The first one
  // sizes the viewport; the second, to the viewport as the editor hears of it,
  // lays the text out again (an old width of -1 makes sure it does).
  if (e->testAttribute(Qt::WA_PendingResizeEvent)) {
    QResizeEvent resize(e->size(), QSize(-1, -1));
    QCoreApplication::sendEvent(e, &resize);
    e->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  QWidget* viewport = e->viewport();
  if (laidOutWidth != viewport->width()) {
    QResizeEvent resize(viewport->size(), QSize(-1, -1));
    QCoreApplication::sendEvent(viewport, &resize);
    viewport->setAttribute(Qt::WA_PendingResizeEvent, false);
    lines.Invalidate();
  }
}

const std::vector<std::string>& MemoLines::Read() const {
  memo_.SyncLayout();
  if (valid_) return lines_;
  lines_.clear();
  QPlainTextEdit* e = memo_.Editor();
  if (e) {
    auto* document = e->document()->documentLayout();
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
      // Only blocks in view are laid out; the rest is laid out here, at the same width.
      document->blockBoundingRect(b);
      const QString text = b.text();
      const QTextLayout* layout = b.layout();
      const int count = layout ? layout->lineCount() : 0;
      if (count == 0) {
        lines_.push_back(qt::FromQt(WithoutBreaks(text)));
        continue;
      }
      for (int i = 0; i < count; ++i) {
        const QTextLine line = layout->lineAt(i);
        lines_.push_back(qt::FromQt(WithoutBreaks(text.mid(line.textStart(), line.textLength()))));
      }
    }
  }
  // The empty line after a final line break is not a line of the text.
  if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  valid_ = true;
  return lines_;
}

int MemoLines::Count() const { return static_cast<int>(Read().size()); }

std::string MemoLines::Get(int index) const {
  const auto& all = Read();
  if (index < 0 || index >= static_cast<int>(all.size()))
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return all[static_cast<size_t>(index)];
}

void MemoLines::Add(const std::string& line) {
  QPlainTextEdit* e = memo_.Editor();
  if (!e) return;
  QString text = qt::ToQt(line);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  QTextDocument* document = e->document();
  // An added line is no edit of the user's: Undo must not take it back (and
  // with it a stored note's text). Switching undo off empties its history.
  const bool undo = document->isUndoRedoEnabled();
  document->setUndoRedoEnabled(false);
  QTextCursor c(document);
  c.movePosition(QTextCursor::End);
  // A text that does not end in a line break gets one first: the new line is
  // a line of its own.
  if (!c.block().text().isEmpty()) text.prepend(QChar('\n'));
  c.insertText(text + QChar('\n'));
  document->setUndoRedoEnabled(undo);
  valid_ = false;
}

void MemoLines::Clear() {
  if (QPlainTextEdit* e = memo_.Editor()) e->clear();
  valid_ = false;
}

TMemo::TMemo(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent, std::make_unique<MemoImpl>(qt::ParentWidget(parent))) {}

TMemo::~TMemo() = default;

TStrings& TMemo::Lines() { return static_cast<MemoImpl&>(Impl()).lines; }
const TStrings& TMemo::Lines() const { return static_cast<MemoImpl&>(Impl()).lines; }

std::string TMemo::Text() const {
  QPlainTextEdit* e = static_cast<MemoImpl&>(Impl()).Editor();
  return e ? qt::FromQt(e->toPlainText()) : std::string();
}

void TMemo::SetPopupMenu(TPopupMenu* menu) { popup_ = menu; }

}  // namespace tk
