/*
 * Swallows X11 configure notices that repeat a window's last known geometry.
 * DropRepeatedGeometryNotices stores the expected geometry by window id; the native event filter
 * then compares incoming notices with that entry and updates it when they differ. Windows without
 * an entry pass untouched, and without XCB the call does nothing.
 */
#include "toolkit/qt/QtGeometryEchoes.h"

#ifdef VIMO_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QWindow>
#include <unordered_map>

#include "toolkit/qt/QtApplicationFilter.h"
#include "toolkit/qt/QtPlacement.h"
#include "toolkit/qt/QtX11.h"
#endif

namespace tk::qt {

#ifdef VIMO_HAVE_XCB
namespace {

struct Geometry {
  int x, y, width, height, border;
  bool operator==(const Geometry&) const = default;
};

class RepeatedGeometry final : public QAbstractNativeEventFilter {
 public:
  void Expect(xcb_window_t window, Geometry geometry) { last_[window] = geometry; }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (last_.empty() || type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type) {  // sent ones (0x80) are the window manager's word: kept
      case XCB_CONFIGURE_NOTIFY: {
        const auto* notice = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // A notice delivered through the parent carries the parent in event, so it is left alone.
        if (notice->event != notice->window) return false;
        const auto it = last_.find(notice->window);
        if (it == last_.end()) return false;
        const Geometry now{notice->x, notice->y, notice->width, notice->height, notice->border_width};
        // True ends the event here. The comparison is with the latest notice: after x goes 10, 20,
        // a return to 10 still reaches Qt.
        if (it->second == now) return true;
        it->second = now;
        return false;
      }
      case XCB_REPARENT_NOTIFY:
        // Under a new parent x and y count from that parent, so the stored place is void until the
        // next Expect.
        last_.erase(reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window);
        return false;
      case XCB_DESTROY_NOTIFY:
        // The server may reuse the id for a later window, which must not inherit this geometry.
        last_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        return false;
      default:
        return false;
    }
  }

 private:
  std::unordered_map<xcb_window_t, Geometry> last_;
};

// One per application, removed with it.
ApplicationFilter<RepeatedGeometry> filter;

}  // namespace

void DropRepeatedGeometryNotices(QWidget* window) {
  QWindow* handle = window && window->isWindow() && X11Connection() ? window->windowHandle() : nullptr;
  RepeatedGeometry* f = handle ? filter.Get() : nullptr;
  if (!f) return;
  const qreal ratio = handle->devicePixelRatio();
  const QPoint place = ToDevicePixels(window->geometry().topLeft(), handle->screen(), ratio);
  // Notices count device pixels: a width of 201 at ratio 1.5 is stored as 302.
  f->Expect(static_cast<xcb_window_t>(handle->winId()),
            {place.x(), place.y(), qRound(window->width() * ratio), qRound(window->height() * ratio), 0});
}
#else
void DropRepeatedGeometryNotices(QWidget*) {}
#endif

}  // namespace tk::qt
