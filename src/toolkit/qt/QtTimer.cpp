// TTimer on QTimer; its event arrives through the message loop.
#include <QTimer>
#include <memory>

#include "toolkit/Timer.h"
#include "toolkit/qt/QtArrival.h"
#include "toolkit/qt/QtImpl.h"

namespace tk {

struct TTimer::Impl {
  std::unique_ptr<QTimer> timer = std::make_unique<QTimer>();
  int interval = 1000;
  bool enabled = true;
  bool firing = false;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  // Runs only while enabled and with an interval; (re)starting begins the count anew.
  void Restart() {
    if (enabled && interval > 0)
      timer->start(interval);
    else
      timer->stop();
  }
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
  impl_->Restart();
}

TTimer::~TTimer() {
  *impl_->alive = false;
  qt::ForgetTimer(impl_->timer.get());
  impl_->timer->stop();
  // A timer freed by its own handler: Qt is still inside the QTimer's signal.
  if (impl_->firing) impl_->timer.release()->deleteLater();
}

int TTimer::Interval() const { return impl_->interval; }

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == impl_->interval) return;
  impl_->interval = milliseconds;
  impl_->Restart();
}

bool TTimer::Enabled() const { return impl_->enabled; }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == impl_->enabled) return;
  impl_->enabled = enabled;
  impl_->Restart();
}

}  // namespace tk
