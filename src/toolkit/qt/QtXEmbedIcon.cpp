#include "toolkit/qt/QtXEmbedIcon.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <utility>

#include "toolkit/qt/QtAtoms.h"
#include "toolkit/qt/QtX11.h"

namespace tk::qt {

#ifdef VIMO_HAVE_XCB
namespace {

constexpr uint32_t kRequestDock = 0;     // SYSTEM_TRAY_REQUEST_DOCK
constexpr uint32_t kEmbeddedNotify = 0;  // XEMBED_EMBEDDED_NOTIFY

}  // namespace
#endif

// The docked window: frameless, kept from the window manager; the tray gives
// it its parent, its size and its place.
class XEmbedIcon::Window final : public QWidget {
 public:
  explicit Window(OnActivated onActivated)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint),
        onActivated_(std::move(onActivated)) {
    setAttribute(Qt::WA_AlwaysShowToolTips, true);
    setAttribute(Qt::WA_QuitOnClose, false);
    const QSize size(22, 22);
    setGeometry(QRect(QPoint(0, 0), size));
    setMinimumSize(size);
    createWinId();
  }

  // No report reaches a shell that let the icon go.
  void Forget() { onActivated_ = nullptr; }
  void SetIcon(const QIcon& icon) {
    icon_ = icon;
    update();
  }
#ifdef VIMO_HAVE_XCB
  xcb_atom_t xembed = XCB_ATOM_NONE;
#endif

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    switch (event->button()) {
      case Qt::LeftButton: Report(QSystemTrayIcon::Trigger); break;
      case Qt::RightButton: Report(QSystemTrayIcon::Context); break;
      case Qt::MiddleButton: Report(QSystemTrayIcon::MiddleClick); break;
      default: break;
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Report(QSystemTrayIcon::DoubleClick);
  }
  void paintEvent(QPaintEvent*) override {
    // The window's background is its parent's, the tray's: taken once, and
    // the icon drawn over it.
    if (background_.isNull() && QGuiApplication::primaryScreen())
      background_ = QGuiApplication::primaryScreen()->grabWindow(winId(), 0, 0, width(), height());
    QPainter painter(this);
    if (!background_.isNull()) painter.drawPixmap(QPoint(0, 0), background_);
    icon_.paint(&painter, QRect(QPoint(0, 0), size()));
  }
  void resizeEvent(QResizeEvent* event) override {
    background_ = QPixmap();
    QWidget::resizeEvent(event);
  }
  // Shown only once the tray has it: a window already mapped when the tray
  // reparents it is taken for an unmapped one and given no width.
  bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override {
#ifdef VIMO_HAVE_XCB
    if (type == "xcb_generic_event_t") {
      const auto* event = static_cast<const xcb_generic_event_t*>(message);
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type == xembed && client->data.data32[1] == kEmbeddedNotify && !isVisible())
          QMetaObject::invokeMethod(this, [this] { show(); }, Qt::QueuedConnection);
      }
    }
#endif
    return QWidget::nativeEvent(type, message, result);
  }

 private:
  void Report(QSystemTrayIcon::ActivationReason reason) {
    // A handler may let the icon go while it runs.
    OnActivated report = onActivated_;
    if (report) report(reason);
  }

  OnActivated onActivated_;
  QIcon icon_;
  QPixmap background_;
};

XEmbedIcon::XEmbedIcon(unsigned long tray, OnActivated onActivated)
    : window_(new Window(std::move(onActivated))), tray_(tray) {
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = X11Connection();
  if (!c || !tray) return;
  const auto id = static_cast<xcb_window_t>(window_->winId());
  window_->xembed = AtomOf(c, OwnAtom::XEmbed);
  const uint32_t parentRelative = XCB_BACK_PIXMAP_PARENT_RELATIVE;
  xcb_change_window_attributes(c, id, XCB_CW_BACK_PIXMAP, &parentRelative);
  // The tray sizes the icon from the minimum of its size hints.
  const QSize size = window_->minimumSize() * window_->devicePixelRatio();
  uint32_t hints[18] = {};
  hints[0] = 16;  // PMinSize
  hints[5] = static_cast<uint32_t>(size.width());
  hints[6] = static_cast<uint32_t>(size.height());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      18, hints);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(tray);
  event.type = AtomOf(c, OwnAtom::TrayOpcode);
  event.data.data32[0] = XCB_CURRENT_TIME;
  event.data.data32[1] = kRequestDock;
  event.data.data32[2] = id;
  xcb_send_event(c, 0, static_cast<xcb_window_t>(tray), XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
#endif
}

XEmbedIcon::~XEmbedIcon() {
  if (!window_) return;
  // It may be let go from its own click: freed by the loop.
  window_->Forget();
  window_->hide();
  window_.release()->deleteLater();
}

void XEmbedIcon::FreeNow() { window_.reset(); }

void XEmbedIcon::SetIcon(const QIcon& icon) {
  if (window_) window_->SetIcon(icon);
}

void XEmbedIcon::SetToolTip(const QString& tip) {
  if (window_) window_->setToolTip(tip);
}

}  // namespace tk::qt
