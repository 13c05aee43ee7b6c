/*
 * Asks Qt's application object about the display server; OnX11 holds exactly when X11Connection
 * gives a connection.
 */
#include "ui/desktop/platform.h"

#include <QGuiApplication>

namespace desktop {

bool OnX11() { return X11Connection() != nullptr; }

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

xcb_connection_t* X11Connection() {
  // Before the application object exists the answer is null, so OnX11 is false then.
  auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return native ? native->connection() : nullptr;
}

}  // namespace desktop
