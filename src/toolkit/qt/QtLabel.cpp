// TLabel: text on its parent's background, sized to the text from its left edge.
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include "toolkit/qt/QtImpl.h"

namespace tk {
namespace {

struct LabelImpl : ControlImpl {
  explicit LabelImpl(QWidget* parent);
  QLabel* Label() const { return static_cast<QLabel*>(widget.data()); }
  // A width or height set by the program does not last: the label goes back to the size of its
  // text, and only the position stays.
  void GeometryChanged() override { AutoSize(); }
  // The text's width and the font's height, keeping the left and top edges.
  void AutoSize() {
    QLabel* l = Label();
    // The flag stops a resize that leads back here from starting another one.
    if (!l || resizing) return;
    resizing = true;
    const QFontMetrics m(l->font());
    // An empty caption gives width 0 but still the full height of the font.
    l->resize(m.horizontalAdvance(l->text()), m.height());
    resizing = false;
  }
  bool resizing = false;
};

class LabelWidget final : public QLabel {
 public:
  LabelWidget(QWidget* parent, LabelImpl* impl) : QLabel(parent), impl_(impl) {
    // A caption holding markup such as <b> is shown letter for letter.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // AutoSize measures the bare text, so a margin or indent here would cut off its end.
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
  }

 protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    // A new font changes the measurements though the text is the same.
    if (event->type() == QEvent::FontChange) impl_->AutoSize();
  }

 private:
  LabelImpl* impl_;
};

// The widget is set only after LabelWidget is built; until then Label() is null and AutoSize does
// nothing.
LabelImpl::LabelImpl(QWidget* parent) : ControlImpl(nullptr) {
  widget = new LabelWidget(parent, this);
  AutoSize();
}

LabelImpl& Of(const TLabel& label) { return static_cast<LabelImpl&>(label.Impl()); }

}  // namespace

TLabel::TLabel(TComponent* owner, TWinControl* parent)
    : TControl(owner, parent, std::make_unique<LabelImpl>(qt::ParentWidget(parent))) {}

const std::string& TLabel::Caption() const { return Impl().text; }

void TLabel::SetCaption(const std::string& caption) {
  LabelImpl& l = Of(*this);
  // Kept here as well, so Caption still answers once the widget is gone.
  l.text = caption;
  if (QLabel* w = l.Label()) w->setText(qt::ToQt(caption));
  l.AutoSize();
}

}  // namespace tk
