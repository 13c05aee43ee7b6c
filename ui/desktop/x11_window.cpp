#include "ui/desktop/x11_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "ui/desktop/platform.h"

namespace x11 {
namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_window_t WindowOf(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? static_cast<xcb_window_t>(handle->winId()) : 0;
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  return geometry ? geometry->root : 0;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether the manager lists the atom in _NET_SUPPORTED.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
  const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
  if (!supported || !atom) return false;
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i)
    if (atoms[i] == atom) return true;
  return false;
}

xcb_window_t FirstRoot(xcb_connection_t* c) {
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  return screens.rem ? screens.data->root : 0;
}

// The window a WINDOW property names; nothing where the window or the
// property is missing.
std::optional<xcb_window_t> WindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return std::nullopt;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The root's check window exists and names itself: a window that took a
// dead manager's id has no such property.
bool ManagerRunning(xcb_connection_t* c, xcb_window_t root) {
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  if (!check) return false;
  const std::optional<xcb_window_t> named = WindowProperty(c, root, check);
  return named && *named != XCB_NONE && WindowProperty(c, *named, check) == named;
}

// A message to the manager about `window`, as the manager conventions send it.
void SendToManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                   const std::array<uint32_t, 5>& data) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  for (std::size_t i = 0; i < data.size(); ++i) message.data.data32[i] = data[i];
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
}

// The window's rectangle on the screen as the server has it, in its pixels.
std::optional<QRect> ServerGeometry(xcb_connection_t* c, xcb_window_t window) {
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!geometry) return std::nullopt;
  Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
  if (!origin) return std::nullopt;
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// Qt's own mapping between the server's pixels and the widget's: scaled by
// the window's factor about the top-left of its screen, which stays where it
// is: multiplied by the window's factor on the way to the server, divided
// on the way back.
QPoint ScaledAboutScreen(const QWidget& window, QPoint point, bool toServer) {
  const QWindow* handle = window.windowHandle();
  const qreal ratio = handle ? handle->devicePixelRatio() : 1.0;
  const qreal factor = toServer ? ratio : 1.0 / ratio;
  const QScreen* screen = window.screen();
  const QPointF origin = screen ? QPointF(screen->geometry().topLeft()) : QPointF();
  return (origin + (QPointF(point) - origin) * factor).toPoint();
}

QPoint ToWidgetCoordinates(const QWidget& window, QPoint native) {
  return ScaledAboutScreen(window, native, /*toServer=*/false);
}

QPoint ToServerCoordinates(const QWidget& window, QPoint point) {
  return ScaledAboutScreen(window, point, /*toServer=*/true);
}

bool OnScreen(const QWidget& window) { return window.isVisible() && !window.isMinimized(); }

// Brings Qt's idea of the window's place in line with the server's each time
// the window is activated: the manager has placed it by then.
class ActivationSync : public QObject {
 public:
  explicit ActivationSync(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::WindowActivate) SyncPosition(window_);
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
};

// What a window manager sends after it moves a window: a ConfigureNotify
// with the place in root coordinates, which Qt takes as it stands. An empty
// event mask delivers it to the window's creator alone, this program; the
// server moves nothing.
void TellPosition(xcb_connection_t* c, xcb_window_t window, const QRect& geometry) {
  xcb_configure_notify_event_t event{};
  event.response_type = XCB_CONFIGURE_NOTIFY;
  event.event = window;
  event.window = window;
  event.above_sibling = XCB_NONE;
  event.x = static_cast<int16_t>(geometry.x());
  event.y = static_cast<int16_t>(geometry.y());
  event.width = static_cast<uint16_t>(geometry.width());
  event.height = static_cast<uint16_t>(geometry.height());
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

}  // namespace

std::optional<QPoint> WindowOrigin(const QWidget& window) {
  xcb_connection_t* c = desktop::X11Connection();
  const xcb_window_t id = WindowOf(window);
  if (!c || !id || !OnScreen(window)) return std::nullopt;
  const std::optional<QRect> geometry = ServerGeometry(c, id);
  if (!geometry) return std::nullopt;
  return ToWidgetCoordinates(window, geometry->topLeft());
}

std::optional<QPoint> SyncPosition(QWidget& window) {
  xcb_connection_t* c = desktop::X11Connection();
  const xcb_window_t id = WindowOf(window);
  const QWindow* handle = window.windowHandle();
  if (!c || !id || !handle || !OnScreen(window)) return std::nullopt;
  std::optional<QRect> geometry = ServerGeometry(c, id);
  if (!geometry) return std::nullopt;
  const QPoint origin = ToWidgetCoordinates(window, geometry->topLeft());
  if (handle->position() == origin) {
    // The native window knows, its widget does not: tell the widget as Qt
    // does after a move.
    if (window.geometry().topLeft() != origin) {
      QMoveEvent moved(origin, window.geometry().topLeft());
      QCoreApplication::sendEvent(window.windowHandle(), &moved);
    }
    return origin;
  }
  // The manager may move the window between the reading and the event, and
  // its own notice then comes before ours: read again after ours, until the
  // two readings agree.
  for (int tries = 0; tries < 3; ++tries) {
    TellPosition(c, id, *geometry);
    const std::optional<QRect> again = ServerGeometry(c, id);
    if (!again || *again == *geometry) break;
    geometry = again;
  }
  return ToWidgetCoordinates(window, geometry->topLeft());
}

void SyncPositionOnActivation(QWidget& window) { new ActivationSync(window); }

bool StartMove(QWidget& window, MoveKind kind, QPoint global) {
  xcb_connection_t* c = desktop::X11Connection();
  const xcb_window_t id = WindowOf(window);
  if (!c || !id) return false;
  const xcb_window_t root = RootOf(c, id);
  const xcb_atom_t moveResize = Atom(c, "_NET_WM_MOVERESIZE");
  if (!root || !ManagerRunning(c, root) || !Supported(c, root, moveResize)) return false;

  // The manager counts in the server's pixels.
  const QPoint pointer = ToServerCoordinates(window, global);
  const uint32_t button = kind == MoveKind::mkPointer ? XCB_BUTTON_INDEX_1 : 0;
  // The press's implicit grab would keep the pointer from the manager.
  if (kind == MoveKind::mkPointer) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  SendToManager(c, root, id, moveResize,
                {static_cast<uint32_t>(pointer.x()), static_cast<uint32_t>(pointer.y()),
                 static_cast<uint32_t>(kind), button, 1 /* a normal application */});
  return true;
}

bool LeftButtonHeld() {
  xcb_connection_t* c = desktop::X11Connection();
  const xcb_window_t root = c ? FirstRoot(c) : 0;
  if (!root) return true;
  Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
  return pointer && (pointer->mask & XCB_BUTTON_MASK_1);
}

bool LeaveFullScreenAndMaximized(QWidget& window) {
  xcb_connection_t* c = desktop::X11Connection();
  const xcb_window_t id = WindowOf(window);
  if (!c || !id) return false;
  const xcb_window_t root = RootOf(c, id);
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  if (!root || !state) return false;
  constexpr uint32_t kRemove = 0;
  constexpr uint32_t kNormalApplication = 1;
  SendToManager(c, root, id, state,
                {kRemove, Atom(c, "_NET_WM_STATE_FULLSCREEN"), XCB_ATOM_NONE, kNormalApplication, 0});
  SendToManager(c, root, id, state,
                {kRemove, Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"), Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                 kNormalApplication, 0});
  return true;
}

}  // namespace x11
