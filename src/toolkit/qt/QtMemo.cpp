#include "toolkit/qt/QtMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QWheelEvent>
#include <climits>

#include "toolkit/Exceptions.h"
#include "toolkit/Menus.h"
#include "toolkit/qt/QtUnheardAccessibility.h"

namespace tk {
namespace {

// The editor's own margin around the text, which the drawn text keeps too.
constexpr int kTextMargin = 2;

void PopUpMenuOf(MemoImpl* impl, QContextMenuEvent* event) {
  // Only the control's own menu, never Qt's.
  event->accept();
  auto* memo = impl->control ? static_cast<TMemo*>(impl->control) : nullptr;
  if (!memo || !memo->PopupMenu()) return;
  const QPoint at = event->globalPos();
  qt::Guarded([memo, at] { memo->PopupMenu()->Popup(at.x(), at.y()); });
}

class MemoEditor final : public QPlainTextEdit {
 public:
  MemoEditor(QWidget* parent, MemoImpl* impl) : QPlainTextEdit(parent), impl_(impl) {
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
    document()->setDocumentMargin(kTextMargin);
    // Qt reports each move of the text cursor to accessibility just before this signal.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { qt::DropUnheardAccessibility(this); });
  }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override { PopUpMenuOf(impl_, event); }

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

  void focusOutEvent(QFocusEvent* event) override {
    QPlainTextEdit::focusOutEvent(event);
    // Not for its own menu, after which it has the focus again.
    if (event->reason() == Qt::PopupFocusReason) return;
    QMetaObject::invokeMethod(
        this, [impl = impl_] { impl->DropUnusedEditor(); }, Qt::QueuedConnection);
  }

  // By then the editor has laid itself out for the new font, style (its
  // margins) or direction.
  void changeEvent(QEvent* event) override {
    QPlainTextEdit::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::LayoutDirectionChange)
      impl_->MayHaveRewrapped();
  }

 private:
  MemoImpl* impl_;
};

// The memo's own widget: draws the text until the editor is made, makes it on
// the first use and hands that use on to it; then holds it, filling it.
class MemoWidget final : public QWidget {
 public:
  MemoWidget(QWidget* parent, MemoImpl* impl) : QWidget(parent), impl_(impl) {
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setCursor(Qt::IBeamCursor);
    // Text dragged onto the memo is dropped into the editor.
    setAcceptDrops(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (impl_->Editor()) return;  // it covers this widget
    const MemoDrawnText& drawn = impl_->DrawnText();
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    qreal y = kTextMargin;
    for (size_t i = 0; i < drawn.paragraphs.size() && y < height(); ++i) {
      drawn.paragraphs[i]->draw(&painter, QPointF(0, y));
      y += drawn.heights[i];
    }
  }

  void focusInEvent(QFocusEvent* event) override {
    // From now on the editor takes the focus in this widget's place.
    impl_->MakeEditor()->setFocus(event->reason());
  }

  void mousePressEvent(QMouseEvent* event) override { HandOn(event); }
  void mouseMoveEvent(QMouseEvent* event) override { HandOn(event); }
  void mouseReleaseEvent(QMouseEvent* event) override { HandOn(event); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { HandOn(event); }

  void wheelEvent(QWheelEvent* event) override {
    if (!CanHandOn(event)) return;
    QWidget* viewport = impl_->MakeEditor()->viewport();
    QWheelEvent forwarded(viewport->mapFrom(this, event->position()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(),
                          event->modifiers(), event->phase(), event->inverted(), event->source(),
                          event->pointingDevice());
    SendOn(viewport, forwarded, event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (CanHandOn(event)) SendOn(impl_->MakeEditor(), *event, event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    if (CanHandOn(event)) SendOn(impl_->MakeEditor(), *event, event);
  }

  void contextMenuEvent(QContextMenuEvent* event) override { PopUpMenuOf(impl_, event); }

  // A drag that enters makes the editor and enters it; the drag's next move
  // finds the editor under the pointer and goes on there. A drop with no move
  // in between comes here, and goes on after an entry of its own: the editor
  // takes a drop only straight after a drag entered it.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (CanHandOn(event)) EnterEditor(event);
  }

  void dropEvent(QDropEvent* event) override {
    if (!CanHandOn(event)) return;
    QWidget* viewport = EnterEditor(event);
    QDropEvent forwarded(viewport->mapFrom(this, event->position()), event->possibleActions(),
                         event->mimeData(), event->buttons(), event->modifiers());
    HandOnDrag(viewport, forwarded, event);
  }

  void resizeEvent(QResizeEvent* event) override {
    if (QPlainTextEdit* editor = impl_->Editor()) editor->setGeometry(rect());
    impl_->lines.Invalidate();
    QWidget::resizeEvent(event);
  }

  void changeEvent(QEvent* event) override {
    const bool relaid = event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange;
    if (relaid) impl_->TextChanged();
    QWidget::changeEvent(event);
    if (relaid) impl_->MayHaveRewrapped();
  }

 private:
  // A press starts the editor, and the press, the moves and the release of
  // that button go on to it: the caret lands where the user pressed.
  void HandOn(QMouseEvent* event) {
    if (!CanHandOn(event)) return;
    QWidget* viewport = impl_->MakeEditor()->viewport();
    QMouseEvent forwarded(event->type(), viewport->mapFrom(this, event->position()),
                          event->scenePosition(), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    SendOn(viewport, forwarded, event);
  }

  // What the editor leaves unhandled comes back up to this widget, its
  // parent: it goes on up to the window, as it did before, not back down.
  bool CanHandOn(QEvent* event) {
    if (!handingOn_) return true;
    event->ignore();
    return false;
  }

  // The event handed on has gone up the chain already, if it had to: the
  // original stops here.
  void SendOn(QWidget* to, QEvent& forwarded, QEvent* original) {
    Deliver(to, forwarded);
    original->accept();
  }

  // The drag enters the editor, made now if need be; returns where it went.
  QWidget* EnterEditor(QDropEvent* event) {
    QWidget* viewport = impl_->MakeEditor()->viewport();
    QDragEnterEvent entered(viewport->mapFrom(this, event->position()).toPoint(),
                            event->possibleActions(), event->mimeData(), event->buttons(),
                            event->modifiers());
    HandOnDrag(viewport, entered, event);
    return viewport;
  }

  // A drag is taken only if the editor takes it, with the action it chose.
  void HandOnDrag(QWidget* to, QDropEvent& forwarded, QDropEvent* original) {
    Deliver(to, forwarded);
    original->setDropAction(forwarded.dropAction());
    original->setAccepted(forwarded.isAccepted());
  }

  void Deliver(QWidget* to, QEvent& event) {
    handingOn_ = true;
    QCoreApplication::sendEvent(to, &event);
    handingOn_ = false;
  }

  MemoImpl* impl_;
  bool handingOn_ = false;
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

QPlainTextEdit* MemoImpl::MakeEditor() {
  if (editor || !widget) return editor;
  auto* e = new MemoEditor(widget, this);
  e->setGeometry(widget->rect());
  // No touch panning in a note: the gesture Qt would keep for the viewport
  // outlives the editor and pins the freed note's memory.
  e->viewport()->ungrabGesture(Qt::PanGesture);
  // Made with the text as it stands: nothing for Undo to take back.
  e->setPlainText(drawn.text);
  drawn = MemoDrawnText{};
  QObject::connect(e->document(), &QTextDocument::contentsChanged, e, [this] {
    lines.TextReplaced();
    EditorChanged();
  });
  widget->setFocusProxy(e);
  editor = e;
  e->show();
  qt::DropUnheardAccessibilityOfTree(e);
  // A style's margins can wrap the editor's lines otherwise than the drawn ones.
  MayHaveRewrapped();
  return e;
}

void MemoImpl::DropUnusedEditor() {
  QPlainTextEdit* e = editor;
  if (!e || !widget || e->hasFocus()) return;
  const QTextCursor cursor = e->textCursor();
  if (e->document()->isUndoAvailable() || e->document()->isRedoAvailable() || cursor.position() != 0 ||
      cursor.hasSelection() || e->verticalScrollBar()->value() != 0 ||
      e->horizontalScrollBar()->value() != 0)
    return;
  drawn = MemoDrawnText{};
  // The text as it stands, hard spaces and all, a paragraph to a line.
  drawn.text = e->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  laidOutWidth = -1;
  editor = nullptr;
  widget->setFocusProxy(nullptr);
  e->hide();
  e->deleteLater();
  lines.Invalidate();
  widget->update();
}

void MemoImpl::EditorChanged() {
  if (programChange) return;
  auto* memo = control ? static_cast<TMemo*>(control) : nullptr;
  if (memo && memo->OnChange) qt::Guarded([memo] { memo->OnChange(memo); });
}

void MemoImpl::TextChanged() {
  drawn.width = -1;
  lines.Invalidate();
  if (widget && !editor) widget->update();
}

void MemoImpl::MayHaveRewrapped() {
  lines.Invalidate();
  if (!lines.Rewrapped()) return;
  auto* memo = control ? static_cast<TMemo*>(control) : nullptr;
  if (memo && memo->OnRewrap) qt::Guarded([memo] { memo->OnRewrap(memo); });
}

// Each paragraph as the editor lays it out (QtMemo.h says why).
const MemoDrawnText& MemoImpl::DrawnText() {
  const int width = widget ? widget->width() : 0;
  if (drawn.width == width) return drawn;
  drawn.paragraphs.clear();
  drawn.heights.clear();
  drawn.width = width;
  if (!widget) return drawn;
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(widget->layoutDirection());
  const qreal available = (width > 0 ? qreal(width) : qreal(INT_MAX)) - 2 * kTextMargin;
  const QFont memoFont = widget->font();
  for (const QString& paragraph : drawn.text.split(QChar('\n'))) {
    auto lay = std::make_unique<QTextLayout>(paragraph, memoFont);
    lay->setTextOption(option);
    lay->setCacheEnabled(true);
    qreal height = 0;
    lay->beginLayout();
    for (QTextLine line = lay->createLine(); line.isValid(); line = lay->createLine()) {
      line.setLeadingIncluded(true);
      line.setLineWidth(available);
      line.setPosition(QPointF(kTextMargin, height));
      height += line.height();
      if (line.leading() < 0) height += qCeil(line.leading());
    }
    lay->endLayout();
    drawn.paragraphs.push_back(std::move(lay));
    drawn.heights.push_back(height);
  }
  return drawn;
}

void MemoImpl::GeometryChanged() {
  // A hidden widget hears of its resizes only when shown; the editor must
  // fill it at once, since the lines are read from the editor's layout.
  if (editor && widget) editor->setGeometry(widget->rect());
  lines.Invalidate();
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

namespace {

// The lines of one laid-out paragraph, without the breaks between them.
void AddLinesOf(const QString& text, const QTextLayout* layout, std::vector<std::string>& lines) {
  const int count = layout ? layout->lineCount() : 0;
  if (count == 0) {
    lines.push_back(qt::FromQt(WithoutBreaks(text)));
    return;
  }
  for (int i = 0; i < count; ++i) {
    const QTextLine line = layout->lineAt(i);
    lines.push_back(qt::FromQt(WithoutBreaks(text.mid(line.textStart(), line.textLength()))));
  }
}

}  // namespace

const std::vector<std::string>& MemoLines::Read() const {
  // What the layout's own events set off while it is brought up to date
  // belongs to this reading.
  reading_ = true;
  memo_.SyncLayout();
  reading_ = false;
  if (valid_) return lines_;
  lines_.clear();
  if (QPlainTextEdit* e = memo_.Editor()) {
    auto* document = e->document()->documentLayout();
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
      // Only blocks in view are laid out; the rest is laid out here, at the same width.
      document->blockBoundingRect(b);
      AddLinesOf(b.text(), b.layout(), lines_);
    }
  } else {
    for (const auto& paragraph : memo_.DrawnText().paragraphs)
      AddLinesOf(paragraph->text(), paragraph.get(), lines_);
  }
  // The empty line after a final line break is not a line of the text.
  if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  valid_ = true;
  read_ = true;
  readWidth_ = memo_.widget ? memo_.widget->width() : 0;
  return lines_;
}

bool MemoLines::Rewrapped() {
  const int width = memo_.widget ? memo_.widget->width() : 0;
  if (!read_ || reading_ || width != readWidth_) return false;
  std::vector<std::string> before;
  before.swap(lines_);
  valid_ = false;
  return Read() != before;
}

int MemoLines::Count() const { return static_cast<int>(Read().size()); }

std::string MemoLines::Get(int index) const {
  const auto& all = Read();
  if (index < 0 || index >= static_cast<int>(all.size()))
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return all[static_cast<size_t>(index)];
}

void MemoLines::Add(const std::string& line) {
  QString text = qt::ToQt(line);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  QPlainTextEdit* e = memo_.Editor();
  if (!e) {
    // A paragraph separator starts a paragraph of its own, as in the editor.
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    // A text that does not end in a line break gets one first: the new line
    // is a line of its own.
    QString& drawn = memo_.drawn.text;
    if (!drawn.isEmpty() && !drawn.endsWith(QChar('\n'))) drawn += QChar('\n');
    drawn += text + QChar('\n');
    memo_.TextChanged();
    TextReplaced();
    return;
  }
  QTextDocument* document = e->document();
  // An added line is no edit of the user's: Undo must not take it back (and
  // with it a stored note's text). Switching undo off empties its history.
  const bool undo = document->isUndoRedoEnabled();
  document->setUndoRedoEnabled(false);
  memo_.programChange = true;
  QTextCursor c(document);
  c.movePosition(QTextCursor::End);
  if (!c.block().text().isEmpty()) text.prepend(QChar('\n'));
  c.insertText(text + QChar('\n'));
  memo_.programChange = false;
  document->setUndoRedoEnabled(undo);
  TextReplaced();
}

void MemoLines::Clear() {
  if (QPlainTextEdit* e = memo_.Editor()) {
    memo_.programChange = true;
    e->clear();
    memo_.programChange = false;
  } else {
    memo_.drawn.text.clear();
    memo_.TextChanged();
  }
  TextReplaced();
}

TMemo::TMemo(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent, std::make_unique<MemoImpl>(qt::ParentWidget(parent))) {}

TMemo::~TMemo() = default;

TStrings& TMemo::Lines() { return static_cast<MemoImpl&>(Impl()).lines; }
const TStrings& TMemo::Lines() const { return static_cast<MemoImpl&>(Impl()).lines; }

std::string TMemo::Text() const {
  const auto& memo = static_cast<MemoImpl&>(Impl());
  if (QPlainTextEdit* e = memo.Editor()) return qt::FromQt(e->toPlainText());
  // As the editor gives its text: every line break a '\n', hard spaces as spaces.
  QString text = memo.drawn.text;
  text.replace(QChar::LineSeparator, QChar('\n'));
  text.replace(QChar::Nbsp, QChar(' '));
  return qt::FromQt(text);
}

void TMemo::SetPopupMenu(TPopupMenu* menu) { popup_ = menu; }

}  // namespace tk
