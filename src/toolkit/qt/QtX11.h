// The X11 connection Qt runs on, for what Qt offers no call for.
#pragma once
#ifdef VIMO_HAVE_XCB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace tk::qt {

// Null unless the application runs on X11 (not offscreen, not Wayland).
inline xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace tk::qt
#endif
