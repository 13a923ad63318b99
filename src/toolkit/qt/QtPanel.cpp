// TPanel: a filled box with up to two one-pixel bevels.
#include <QPainter>

#include "toolkit/qt/QtEdges.h"
#include "toolkit/qt/QtImpl.h"

namespace tk {
namespace {

// Read by the widget at each paint, so a changed field shows only after an update().
struct PanelImpl : ControlImpl {
  explicit PanelImpl(QWidget* parent);
  TBevelCut outer = bvRaised;
  TBevelCut inner = bvNone;
};

class PanelWidget final : public QWidget {
 public:
  PanelWidget(QWidget* parent, PanelImpl* impl) : QWidget(parent), impl_(impl) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), qt::ToQColor(impl_->color));
    const QColor shadow = qt::ToQColor(clBtnShadow);
    const QColor highlight = qt::ToQColor(clBtnHighlight);
    QRect r = rect();
    // Lowered: shadow above and left, highlight below and right; raised the other way.
    auto bevel = [&](TBevelCut cut) {
      if (cut == bvNone) return;
      if (cut == bvLowered)
        qt::FillEdgeRing(p, r, shadow, highlight);
      else
        qt::FillEdgeRing(p, r, highlight, shadow);
    };
    // Both bevels work on the same r, the outer one first, over the fill already painted.
    bevel(impl_->outer);
    bevel(impl_->inner);
  }

 private:
  PanelImpl* impl_;
};

// The base starts with no widget because PanelWidget needs this object's address. It only stores
// it here; the fields are first read when painting.
PanelImpl::PanelImpl(QWidget* parent) : ControlImpl(nullptr) {
  widget = new PanelWidget(parent, this);
  widget->setFocusPolicy(Qt::NoFocus);
}

// The cast is unchecked; it holds because TPanel's constructor hands its base a PanelImpl.
PanelImpl& Of(const TPanel& panel) { return static_cast<PanelImpl&>(panel.Impl()); }

}  // namespace

TPanel::TPanel(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent, std::make_unique<PanelImpl>(qt::ParentWidget(parent))) {}

void TPanel::SetBevels(TBevelCut outer, TBevelCut inner) {
  Of(*this).outer = outer;
  Of(*this).inner = inner;
  // The bevels are kept even with no widget. update() only queues a paint, so several changes in
  // one turn are drawn together.
  if (Impl().widget) Impl().widget->update();
}

TBevelCut TPanel::BevelOuter() const { return Of(*this).outer; }
TBevelCut TPanel::BevelInner() const { return Of(*this).inner; }

}  // namespace tk
