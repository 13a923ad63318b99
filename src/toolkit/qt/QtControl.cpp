// TControl and TWinControl over a QWidget, and the helpers every control uses.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "toolkit/BackendHooks.h"
#include "toolkit/qt/QtImpl.h"

namespace tk {

ControlImpl::ControlImpl(QWidget* w) : widget(w) {}

// Deleting null does nothing, so an impl without a widget ends here as well.
ControlImpl::~ControlImpl() { delete widget.data(); }

// Starts from an empty palette each time, so roles that FillPalette leaves unset are inherited by
// the widget and none linger from an earlier call.
void ControlImpl::ApplyColors() {
  if (!widget) return;
  QPalette p;  // no roles of its own yet
  FillPalette(p);
  widget->setPalette(p);
}

// The font's colour is used only once SetFont has been called; until then the text roles stay
// unset. ButtonImpl overrides this with the user's palette.
void ControlImpl::FillPalette(QPalette& p) const {
  if (ownFont) {
    const QColor ink = qt::ToQColor(font.Color);
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::ButtonText, ink);
  }
  p.setColor(QPalette::Window, qt::ToQColor(color));
}

TControl::TControl(TComponent* owner, TWinControl* parent, std::unique_ptr<ControlImpl> impl)
    : TComponent(owner), parent_(parent), impl_(std::move(impl)) {
  impl_->control = this;
  // A child appears together with its parent.
  if (parent_ && impl_->widget) impl_->widget->show();
  impl_->ApplyColors();
}

TControl::~TControl() {
  // Cleared before the widget is deleted, so that a handler running meanwhile finds null instead
  // of a half-destroyed control; ButtonWidget tests for it.
  impl_->control = nullptr;
  impl_.reset();
}

int TControl::Left() const { return impl_->widget ? impl_->widget->geometry().x() : 0; }
int TControl::Top() const { return impl_->widget ? impl_->widget->geometry().y() : 0; }
int TControl::Width() const { return impl_->widget ? impl_->widget->width() : 0; }
int TControl::Height() const { return impl_->widget ? impl_->widget->height() : 0; }

void TControl::SetBounds(int left, int top, int width, int height) {
  if (!impl_->widget) return;
  impl_->widget->setGeometry(left, top, std::max(0, width), std::max(0, height));
  // Called after setGeometry, so it sees the new bounds, with negative sizes already raised to 0.
  impl_->GeometryChanged();
}

void TControl::SetColor(TColor color) {
  impl_->color = color;
  impl_->ApplyColors();
}

TColor TControl::Color() const { return impl_->color; }

void TControl::SetFont(const TFont& font) {
  impl_->font = font;
  // Set before ApplyColors, because FillPalette reads it to decide whether the font's colour
  // applies.
  impl_->ownFont = true;
  if (impl_->widget) impl_->widget->setFont(qt::ToQFont(font));
  impl_->ApplyColors();
}

// The pointer leads into the control's own data: it is valid only as long as the control, and
// shows later SetFont calls.
const TFont* backend::OwnFont(const ControlImpl& control) {
  return control.ownFont ? &control.font : nullptr;
}

void TWinControl::SetFocus() {
  if (Impl().widget) Impl().widget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const { return Impl().widget && Impl().widget->hasFocus(); }

}  // namespace tk

namespace tk::qt {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

std::string FromQt(const QString& text) { return text.toStdString(); }

// A Height of -12 gives 12 pixels, 15 gives 15 * 4 / 5 = 12, and 0 gives 1, since Qt takes no
// pixel size below 1.
QFont ToQFont(const TFont& font) {
  QFont f(ToQt(font.Name));
  // A negative height is the character height; a positive one includes the
  // internal leading, about a fifth of it.
  const int pixels = font.Height < 0 ? -font.Height : std::max(1, font.Height * 4 / 5);
  f.setPixelSize(std::max(1, pixels));
  f.setWeight(QFont::Normal);
  f.setItalic(false);
  return f;
}

QWidget* ParentWidget(TWinControl* parent) {
  // Qt aborts the process when a widget is made without an application. TButton calls this while
  // building its constructor arguments, so the exception comes before any widget exists.
  if (!qApp) throw std::logic_error("no toolkit backend: make a tk::TBackend first");
  return parent ? parent->Impl().ClientWidget() : nullptr;
}

// Stops every exception here, because Qt does not support one passing through its event delivery.
// The failure is printed and the event loop goes on.
void Guarded(const std::function<void()>& handler) {
  try {
    Dispatch(handler);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vimo: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "vimo: a handler failed\n");
  }
}

}  // namespace tk::qt
