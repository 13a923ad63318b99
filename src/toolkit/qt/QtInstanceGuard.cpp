// The POSIX guard, with its socket watched by the Qt event loop.
#include <QSocketNotifier>
#include <memory>
#include <utility>

#include "toolkit/InstanceGuard.h"
#include "toolkit/InstanceLockPosix.h"
#include "toolkit/qt/QtImpl.h"

namespace tk {
namespace {

class QtInstanceGuard final : public IInstanceGuard {
 public:
  explicit QtInstanceGuard(const std::string& storeFolder) : lock_(storeFolder) {}
  // The notifier goes first, while the handler it leads to and the lock whose descriptor it
  // watches still exist.
  ~QtInstanceGuard() override { notifier_.reset(); }

  bool Claim() override { return lock_.Claim(); }
  bool Send(TInstanceRequest request) override { return lock_.Send(request); }

  void Listen(std::function<void(TInstanceRequest)> onRequest) override {
    onRequest_ = std::move(onRequest);
    // A second call only replaces the handler, as the socket is watched already. With no
    // descriptor the handler is kept but nothing is watched.
    if (notifier_ || lock_.Fd() < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(lock_.Fd(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Deliver(); });
    // Requests sent before now are waiting in the socket already.
    Deliver();
  }

  void StopListening() override {
    // Watching ends before the handler is cleared and the lock stops listening, so the notifier
    // does not outlast what it watches.
    notifier_.reset();
    onRequest_ = nullptr;
    lock_.StopListening();
  }

 private:
  void Deliver() {
    for (TInstanceRequest request : lock_.Receive()) {
      // A handler may have called StopListening; the rest of the batch is then dropped.
      if (!onRequest_) return;
      // Runs a copy, because the handler may replace or clear onRequest_ while it is still
      // running.
      const std::function<void(TInstanceRequest)> onRequest = onRequest_;
      qt::Guarded([&] { onRequest(request); });
    }
  }

  posix::TInstanceLock lock_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void(TInstanceRequest)> onRequest_;
};

}  // namespace

std::unique_ptr<IInstanceGuard> CreateInstanceGuard(const std::string& storeFolder) {
  return std::make_unique<QtInstanceGuard>(storeFolder);
}

}  // namespace tk
