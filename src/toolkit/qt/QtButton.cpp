// TButton on QPushButton. The focused button is the default one: Enter and the
// space bar press it; Escape is left to the form, which does nothing with it.
// The layouts give no colours of a button's own: it is drawn in the user's
// palette, which the user's style is made for (a dark style paints dark button
// faces whatever the palette), not in the form's fixed ones.
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "toolkit/qt/QtImpl.h"

namespace tk {
namespace {

struct ButtonImpl : ControlImpl {
  explicit ButtonImpl(QWidget* parent);
  QPushButton* Button() const { return static_cast<QPushButton*>(widget.data()); }
  void FillPalette(QPalette& palette) const override;
};

class ButtonWidget final : public QPushButton {
 public:
  ButtonWidget(QWidget* parent, ButtonImpl* impl) : QPushButton(parent), impl_(impl) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] {
      if (auto* b = static_cast<TButton*>(impl_->control)) qt::Guarded([b] { b->Click(); });
    });
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
      event->accept();
      if (!event->isAutoRepeat()) click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    setDefault(true);
    QPushButton::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    setDefault(false);
    QPushButton::focusOutEvent(event);
  }
  void changeEvent(QEvent* event) override {
    // The user switched palettes while the button is up.
    if (event->type() == QEvent::ApplicationPaletteChange) impl_->ApplyColors();
    QPushButton::changeEvent(event);
  }

 private:
  ButtonImpl* impl_;
};

ButtonImpl::ButtonImpl(QWidget* parent) : ControlImpl(nullptr) {
  widget = new ButtonWidget(parent, this);
}

void ButtonImpl::FillPalette(QPalette& palette) const {
  // Every role set, so that none comes from the form.
  const QPalette user = QApplication::palette();
  for (int group = 0; group < QPalette::NColorGroups; ++group)
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      palette.setBrush(g, r, user.brush(g, r));
    }
}

}  // namespace

TButton::TButton(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent, std::make_unique<ButtonImpl>(qt::ParentWidget(parent))) {}

const std::string& TButton::Caption() const { return Impl().text; }

void TButton::SetCaption(const std::string& caption) {
  Impl().text = caption;
  if (QPushButton* b = static_cast<ButtonImpl&>(Impl()).Button()) b->setText(qt::ToQt(caption));
}

void TButton::Click() {
  if (OnClick) Dispatch([this] { OnClick(this); });
}

}  // namespace tk
