// TTimer on QTimer; its event arrives through the message loop.
#include <QTimer>
#include <memory>

#include "toolkit/Timer.h"
#include "toolkit/qt/QtArrival.h"
#include "toolkit/qt/QtImpl.h"

namespace tk {

struct TTimer::Impl {
  std::unique_ptr<QTimer> timer = std::make_unique<QTimer>();
  bool firing = false;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {
  impl_->timer->setTimerType(Qt::PreciseTimer);
  qt::RegisterTimer(impl_->timer.get());
  QObject::connect(impl_->timer.get(), &QTimer::timeout, impl_->timer.get(), [this] {
    if (!OnTimer || qt::StartupWindowOnItsWay()) return;
    const std::shared_ptr<bool> alive = impl_->alive;
    impl_->firing = true;
    qt::Guarded([this] { OnTimer(this); });
    if (*alive) impl_->firing = false;  // else the handler freed the timer
  });
  Restart();
}

TTimer::~TTimer() {
  *impl_->alive = false;
  qt::ForgetTimer(impl_->timer.get());
  impl_->timer->stop();
  // A timer freed by its own handler: Qt is still inside the QTimer's signal.
  if (impl_->firing) impl_->timer.release()->deleteLater();
}

// (Re)starting a QTimer begins its count anew.
void TTimer::Restart() {
  if (enabled_ && interval_ > 0)
    impl_->timer->start(interval_);
  else
    impl_->timer->stop();
}

}  // namespace tk
