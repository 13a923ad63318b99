// TForm: showing, styles, geometry with the client area, closing and modal showing.
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QPixmap>
#include <algorithm>
#include <vector>

#include "toolkit/Backend.h"
#include "toolkit/BackendHooks.h"
#include "toolkit/FormList.h"
#include "toolkit/Platform.h"
#include "toolkit/qt/QtEnding.h"
#include "toolkit/qt/QtForm.h"
#include "toolkit/qt/QtGeometryEchoes.h"
#include "toolkit/qt/QtPlacement.h"
#include "toolkit/qt/QtShowScheduler.h"
#include "toolkit/qt/QtTaskbar.h"
#include "toolkit/qt/QtUnheardAccessibility.h"

namespace tk {
namespace {

FormImpl& Of(const TForm& form) { return static_cast<FormImpl&>(form.Impl()); }

// The forms' windows are mapped and activated through one scheduler.
qt::ShowScheduler& Shows() {
  // Never destroyed: its calls are queued on an object of the application's.
  static qt::ShowScheduler& shows = *new qt::ShowScheduler({
      [](QWidget* window, QWidget* above) {
        if (FormImpl* f = static_cast<qt::FormWidget*>(window)->impl) f->ShowNow(above);
      },
      [] {
        CheckTermination();
        return Application && Application->Terminated();
      },
  });
  return shows;
}

Qt::WindowFlags FlagsFor(TFormStyle style) {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
  if (style == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

// Every note window carries the program's icon: decoded once, not per window.
// The image is kept, not the icon: an image needs no running application.
QIcon IconFor(const ImageBytes& bytes) {
  static ImageBytes lastBytes;
  static QImage lastImage;
  if (bytes.empty()) return QIcon();
  if (bytes != lastBytes) {
    lastImage = QImage();
    lastImage.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "ICO");
    lastBytes = bytes;
  }
  return lastImage.isNull() ? QIcon() : QIcon(QPixmap::fromImage(lastImage));
}

}  // namespace

FormImpl::FormImpl() : ControlImpl(nullptr) {
  qt::ParentWidget(nullptr);  // throws without a backend
  auto* window = new qt::FormWidget(this);
  widget = window;
  client = new QWidget(window);
  client->setAutoFillBackground(true);
  color = clBtnFace;
  window->setGeometry(0, 0, 320, 240);
  Relayout();
  lastWindow = window->size();
  lastClient = client->size();
  lastPosition = window->pos();
}

FormImpl::~FormImpl() {
  if (qt::FormWidget* w = Window()) {
    w->impl = nullptr;
    delete w;
  }
}

void FormImpl::FillPalette(QPalette& palette) const {
  palette = qt::ClassicPalette();
  ControlImpl::FillPalette(palette);
}

qt::FormWidget* FormImpl::Window() const { return static_cast<qt::FormWidget*>(widget.data()); }

void FormImpl::ApplyWindowFlags() {
  QWidget* w = widget;
  if (!w) return;
  const Qt::WindowFlags flags = FlagsFor(style);
  if (w->windowFlags() == flags) return;
  const bool wasVisible = w->isVisible();
  const QRect geometry = w->geometry();
  QPointer<QWidget> focus = w->focusWidget();
  // Qt hides the window and makes a new native one; everything else stays.
  w->setWindowFlags(flags);
  w->setGeometry(geometry);
  if (wasVisible) {
    const bool made = qt::KeepOffTaskbarBeforeShow(w);
    w->show();
    qt::KeepOffTaskbarAfterShow(w, made);
    if (focus) focus->setFocus(Qt::OtherFocusReason);
  }
}

void FormImpl::Relayout() {
  QWidget* w = widget;
  if (!w || !client) return;
  if (border == bsSizeToolWin) {
    using namespace qt;
    client->setGeometry(kFrameWidth, kFrameWidth + kTitleHeight,
                        std::max(0, w->width() - 2 * kFrameWidth),
                        std::max(0, w->height() - 2 * kFrameWidth - kTitleHeight));
  } else {
    client->setGeometry(0, 0, w->width(), w->height());
  }
}

void FormImpl::NotifyIfResized() {
  Relayout();
  if (!widget || !client) return;
  const QSize window = widget->size(), inner = client->size();
  if (window == lastWindow && inner == lastClient) return;
  lastWindow = window;
  lastClient = inner;
  TForm* form = Form();
  if (form && form->OnResize) qt::Guarded([form] { form->OnResize(form); });
}

void FormImpl::NotifyIfMoved() {
  if (!widget) return;
  const QPoint now = widget->pos();
  if (now == lastPosition) return;
  lastPosition = now;
  TForm* form = Form();
  if (form && form->OnMove) qt::Guarded([form] { form->OnMove(form); });
}

void FormImpl::FocusActiveControl() {
  TForm* form = Form();
  QWidget* w = widget;
  if (!form || !w) return;
  TWinControl* active = form->ActiveControl();
  if (active && active->Impl().widget && active->Impl().widget->window() == w) {
    active->Impl().widget->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
  // The first tab stop, in tab order.
  for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain()) {
    if (c->window() == w && (c->focusPolicy() & Qt::TabFocus) && c->isEnabled() &&
        c->isVisibleTo(w)) {
      c->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void FormImpl::ShowNow(QWidget* below) {
  QWidget* w = widget;
  if (!w) return;
  const Qt::WindowStates normal = w->windowState() & ~Qt::WindowMinimized;
  if (w->isVisible()) {
    if (!w->isMinimized()) return;
    // Iconified by the window manager: brought back, raised and activated as
    // a showing is.
    w->setWindowState(normal);
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
    Shows().Activate(w);
    FocusActiveControl();
    return;
  }
  // Hidden while iconified, it would be mapped iconified again.
  if (w->windowState() != normal) w->setWindowState(normal);
  const bool made = qt::KeepOffTaskbarBeforeShow(w);
  qt::DropRepeatedGeometryNotices(w);
  stackBelow = below;
  w->show();
  stackBelow = nullptr;
  qt::DropUnheardAccessibilityOfTree(w);
  qt::KeepOffTaskbarAfterShow(w, made);
  qt::ConfirmPlacementAfterShow(w);
  // A native window made just now is already above every other; a raise would
  // cost the server a pass over all windows. The offscreen platform (tests)
  // has no stacking and says so on every raise.
  if (!made && !below && QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
  // Of the windows mapped together the top one is activated.
  if (!below) Shows().Activate(w);
  FocusActiveControl();
}

TForm::TForm(TComponent* owner) : TWinControl(owner, nullptr, std::make_unique<FormImpl>()) {
  forms::Made(this);
}

// Hidden while the form still hears of it, as any hiding, before the window goes.
void backend::FormLeaving(TForm& form) {
  if (form.Impl().widget) form.Impl().widget->hide();
}

const std::string& TForm::Caption() const { return Impl().text; }

void TForm::SetCaption(const std::string& caption) {
  Impl().text = caption;
  if (Impl().widget) Impl().widget->setWindowTitle(qt::ToQt(caption));
}

TFormBorderStyle TForm::BorderStyle() const { return Of(*this).border; }

void TForm::SetBorderStyle(TFormBorderStyle style) {
  FormImpl& f = Of(*this);
  f.border = style;
  if (QWidget* w = f.widget) {
    using namespace qt;
    w->setMinimumSize(style == bsSizeToolWin ? QSize(2 * kFrameWidth, 2 * kFrameWidth + kTitleHeight)
                                             : QSize(0, 0));
    w->update();
  }
  f.NotifyIfResized();
}

TFormStyle TForm::FormStyle() const { return Of(*this).style; }

void TForm::SetFormStyle(TFormStyle style) {
  FormImpl& f = Of(*this);
  if (f.style == style) return;
  f.style = style;
  f.ApplyWindowFlags();
}

void TForm::SetPosition(TPosition position) { Of(*this).position = position; }

void TForm::SetIcon(const TIcon& icon) {
  QWidget* w = Impl().widget;
  if (!w) return;
  w->setWindowIcon(IconFor(icon.Bytes()));
}

int TForm::ClientWidth() const {
  const FormImpl& f = Of(*this);
  return f.client ? f.client->width() : 0;
}

int TForm::ClientHeight() const {
  const FormImpl& f = Of(*this);
  return f.client ? f.client->height() : 0;
}

void TForm::SetClientWidth(int value) { SetWidth(value + Width() - ClientWidth()); }
void TForm::SetClientHeight(int value) { SetHeight(value + Height() - ClientHeight()); }

bool TForm::Visible() const {
  const QWidget* w = Impl().widget;
  return w && ((w->isVisible() && !w->isMinimized()) || Shows().Pending(w));
}

void TForm::SetVisible(bool visible) {
  FormImpl& f = Of(*this);
  QWidget* w = f.widget;
  if (!w) return;
  if (!visible) {
    Shows().Cancel(w);
    const bool ending = Application && Application->Terminated();
    // The window manager would pick a window of its own, or none.
    const bool wasActive = w->isVisible() && w->isActiveWindow();
    if (ending) {
      qt::ShieldThePointer();
      qt::IgnoreThePointer();
      qt::RoomForTheEndsRequests();
      qt::StopEventsOfAnEndingWindow(w);
      // At the end the native window goes with the hiding, not when the form
      // is freed: the X server's cost of taking a window off the screen grows
      // with the number of windows it has, hidden ones included.
      f.Window()->HideByDestroying();
      qt::DropUnheardAccessibilityOfTree(w);
      return;
    }
    w->hide();
    qt::DropUnheardAccessibilityOfTree(w);
    if (wasActive) forms::ActivateNext(this);
    return;
  }
  if (Visible()) return;
  if (!f.shownOnce) {
    f.shownOnce = true;
    if (f.position == poScreenCenter && HasScreen()) {
      const int left = std::max(0, (Screen().Width() - Width()) / 2);
      const int top = std::max(0, (Screen().Height() - Height()) / 2);
      SetBounds(left, top, Width(), Height());
    }
  }
  Shows().Show(w);
}

void TForm::Activate() {
  FormImpl& f = Of(*this);
  QWidget* w = f.widget;
  // Hidden or iconified: nothing (a showing still to come activates it anyway).
  if (!w || !w->isVisible() || w->isMinimized()) return;
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
  Shows().Activate(w);
  f.FocusActiveControl();
}

bool TForm::Enabled() const { return Impl().widget && Impl().widget->isEnabled(); }

void TForm::SetEnabled(bool enabled) {
  if (Impl().widget) Impl().widget->setEnabled(enabled);
}

void TForm::SetActiveControl(TWinControl* control) {
  active_ = control;
  if (control && Visible()) control->SetFocus();
}

void backend::RunModal(TForm& form, const std::function<bool()>& done) {
  // A modal window is up before its loop starts.
  if (QWidget* w = form.Impl().widget) Shows().MapNow(w);
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace tk
