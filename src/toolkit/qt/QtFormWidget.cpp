// Drawing of the thin title bar and the frame, and moving and resizing by them.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QWindow>
#include <algorithm>

#include "toolkit/FormList.h"
#include "toolkit/qt/QtEdges.h"
#include "toolkit/qt/QtForm.h"
#include "toolkit/qt/QtStacking.h"

namespace tk::qt {
namespace {

// A raised frame: the face's colour outside at the top and left, dark outside
// at the bottom and right, and the light and shadow just inside.
void DrawRaisedFrame(QPainter& p, QRect r) {
  const QColor face = ToQColor(clBtnFace);
  const QColor shadow = ToQColor(clBtnShadow);
  p.fillRect(r, face);
  FillEdgeRing(p, r, face, shadow.darker(160));
  FillEdgeRing(p, r, ToQColor(clBtnHighlight), shadow);
}

// Every note has the same caption at the same width: the caption is cut to the
// width and laid out once, not again for each of a thousand windows. Dropped
// with the application, whose fonts it holds.
struct CaptionLayout {
  QString caption;
  int width = -1;
  QFont font;
  QStaticText text;
  int lineHeight = 0;
};
CaptionLayout* sharedCaption = nullptr;

void DropSharedCaption() {
  delete sharedCaption;
  sharedCaption = nullptr;
}

const CaptionLayout& CaptionFor(const QString& caption, int width, const QFont& font) {
  if (!sharedCaption) {
    sharedCaption = new CaptionLayout;
    qAddPostRoutine(&DropSharedCaption);
  }
  CaptionLayout& c = *sharedCaption;
  if (c.caption != caption || c.width != width || c.font != font) {
    c.caption = caption;
    c.width = width;
    c.font = font;
    const QFontMetrics metrics(font);
    c.text = QStaticText(metrics.elidedText(caption, Qt::ElideRight, width));
    c.text.setTextFormat(Qt::PlainText);
    c.text.prepare(QTransform(), font);
    c.lineHeight = metrics.height();
  }
  return c;
}

}  // namespace

FormWidget::FormWidget(FormImpl* owner) : QWidget(nullptr), impl(owner) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setMouseTracking(true);
  // The window's closing is the form's Close; nothing is freed by it.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

FormWidget::Zone FormWidget::HitTest(QPoint pos, Qt::Edges* edges) const {
  *edges = {};
  if (!Framed() || !rect().contains(pos)) return Zone::None;
  const int w = width(), h = height();
  const bool nearLeft = pos.x() < kFrameWidth, nearRight = pos.x() >= w - kFrameWidth;
  const bool nearTop = pos.y() < kFrameWidth, nearBottom = pos.y() >= h - kFrameWidth;
  if (nearLeft || nearRight || nearTop || nearBottom) {
    // Near a corner an edge resizes both ways.
    const bool gripLeft = pos.x() < kCornerGrip, gripRight = pos.x() >= w - kCornerGrip;
    const bool gripTop = pos.y() < kCornerGrip, gripBottom = pos.y() >= h - kCornerGrip;
    if (nearLeft || ((nearTop || nearBottom) && gripLeft)) *edges |= Qt::LeftEdge;
    if (nearRight || ((nearTop || nearBottom) && gripRight)) *edges |= Qt::RightEdge;
    if (nearTop || ((nearLeft || nearRight) && gripTop)) *edges |= Qt::TopEdge;
    if (nearBottom || ((nearLeft || nearRight) && gripBottom)) *edges |= Qt::BottomEdge;
    return Zone::Edge;
  }
  if (pos.y() < kFrameWidth + kTitleHeight) return Zone::Title;
  return Zone::None;
}

void FormWidget::paintEvent(QPaintEvent*) {
  if (!Framed()) return;  // the client area covers the whole window
  QPainter p(this);
  DrawRaisedFrame(p, rect());
  const QRect title(kFrameWidth, kFrameWidth, width() - 2 * kFrameWidth, kTitleHeight);
  const bool active = isActiveWindow();
  p.fillRect(title, active ? QColor(0, 0, 128) : QColor(128, 128, 128));
  QFont f = font();
  f.setPixelSize(kTitleHeight - 3);
  f.setBold(true);
  p.setFont(f);
  p.setPen(active ? QColor(255, 255, 255) : QColor(212, 208, 200));
  const QRect text = title.adjusted(2, 0, -2, 0);
  // A named title: GCC 14 takes a reference returned by a call that was given a
  // temporary for a dangling one (-Wdangling-reference), though the layout is
  // the shared one, not the argument.
  const QString titleText = windowTitle();
  const CaptionLayout& caption = CaptionFor(titleText, text.width(), f);
  p.drawStaticText(text.left(), text.top() + (text.height() - caption.lineHeight) / 2, caption.text);
}

void FormWidget::resizeEvent(QResizeEvent*) {
  if (impl) impl->NotifyIfResized();
}

// Qt raises a tool window as it shows it, then tells it, then maps it.
void FormWidget::showEvent(QShowEvent*) {
  if (!impl || !impl->stackBelow) return;
  qt::StackDirectlyBelow(this, impl->stackBelow);
  impl->stackBelow = nullptr;
}

void FormWidget::moveEvent(QMoveEvent*) {
  if (impl) impl->NotifyIfMoved();
}

void FormWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  Qt::Edges edges;
  const Zone zone = HitTest(event->position().toPoint(), &edges);
  if (zone == Zone::None) return QWidget::mousePressEvent(event);
  event->accept();
  QWindow* window = windowHandle();
  if (zone == Zone::Title) {
    if (window && window->startSystemMove()) return;
    drag_ = Drag::Move;
  } else {
    if (window && window->startSystemResize(edges)) return;
    drag_ = Drag::Resize;
    dragEdges_ = edges;
  }
  pressGlobal_ = event->globalPosition().toPoint();
  pressGeometry_ = geometry();
}

void FormWidget::mouseMoveEvent(QMouseEvent* event) {
  if (drag_ == Drag::None) {
    UpdateCursor(event->position().toPoint());
    return QWidget::mouseMoveEvent(event);
  }
  const QPoint d = event->globalPosition().toPoint() - pressGlobal_;
  QRect g = pressGeometry_;
  if (drag_ == Drag::Move) {
    g.translate(d);
  } else {
    const QSize least = minimumSize();
    if (dragEdges_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + d.x(), g.right() + 1 - least.width()));
    if (dragEdges_ & Qt::RightEdge) g.setRight(std::max(g.right() + d.x(), g.left() + least.width() - 1));
    if (dragEdges_ & Qt::TopEdge) g.setTop(std::min(g.top() + d.y(), g.bottom() + 1 - least.height()));
    if (dragEdges_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + d.y(), g.top() + least.height() - 1));
  }
  setGeometry(g);
  if (impl) impl->NotifyIfResized();
}

void FormWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ != Drag::None && event->button() == Qt::LeftButton) {
    drag_ = Drag::None;
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void FormWidget::UpdateCursor(QPoint pos) {
  Qt::Edges e;
  if (HitTest(pos, &e) != Zone::Edge) return unsetCursor();
  const bool horizontal = e & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = e & (Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    const bool falling = bool(e & Qt::LeftEdge) == bool(e & Qt::TopEdge);
    setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
  } else {
    setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  }
}

void FormWidget::HideByDestroying() {
  destroy();
  // Qt hides a widget, its children and the focus, and tells them so, only
  // while it has its native window; destroy() left the widget shown for
  // all that. The hiding runs now, with no native window left to hide.
  setAttribute(Qt::WA_WState_Created, true);
  setAttribute(Qt::WA_WState_Hidden, false);
  hide();
  setAttribute(Qt::WA_WState_Created, false);
}

void FormWidget::closeEvent(QCloseEvent* event) {
  // The window manager's close request is the form's Close. Closing asked by
  // Qt itself (the application quitting) just hides the window.
  if (event->spontaneous() && impl && impl->Form()) {
    event->ignore();
    TForm* form = impl->Form();
    Guarded([form] { form->Close(); });
    return;
  }
  event->accept();
}

void FormWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange)
    update();
  // The window manager activated a window that a modal showing disabled (the
  // user clicked it): the keyboard stays with the dialog, as on Windows.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isEnabled()) {
    if (TForm* modal = forms::ShowingModally(); modal && modal != (impl ? impl->Form() : nullptr))
      modal->Activate();
  }
  QWidget::changeEvent(event);
}

}  // namespace tk::qt
