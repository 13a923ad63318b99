// A native event filter that lives with the application it watches: made and
// installed on first use, freed when that application goes, made anew for a
// later one (the tests make several in one process).
#pragma once
#include <QCoreApplication>
#include <QObject>
#include <memory>
#include <utility>

namespace tk::qt {

template <class Filter>
class ApplicationFilter {
 public:
  // The filter of the running application, made with `args` the first time;
  // null without an application.
  template <class... Args>
  Filter* Get(Args&&... args) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    if (app != app_) {
      filter_ = std::make_unique<Filter>(std::forward<Args>(args)...);
      app_ = app;
      app->installNativeEventFilter(filter_.get());
      QObject::connect(app, &QObject::destroyed, [this] {
        filter_.reset();
        app_ = nullptr;
      });
    }
    return filter_.get();
  }

 private:
  std::unique_ptr<Filter> filter_;
  QCoreApplication* app_ = nullptr;
};

}  // namespace tk::qt
