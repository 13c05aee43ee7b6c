/*
 * Asks the X server, over the connection Qt already holds, where a window really is, corrects Qt's
 * record of that place, and hands a move over to the window manager. Without X11 or a native
 * window, Connection or WindowOf yields null or 0, and the public functions give up before sending
 * a request. Each query blocks for its reply, and nothing is cached, so atoms are looked up anew
 * on every call.
 */
#include "ui/x11_window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace x11 {
namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free, not delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Null when Qt runs on another platform plugin. The connection stays Qt's and must not be closed
// here.
xcb_connection_t* Connection() {
  auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return native ? native->connection() : nullptr;
}

xcb_window_t WindowOf(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? static_cast<xcb_window_t>(handle->winId()) : 0;
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  return geometry ? geometry->root : 0;
}

// The 0 creates a name the server doesn't know yet, so XCB_ATOM_NONE here means a failed request.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether the manager lists the atom in _NET_SUPPORTED.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
  const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
  if (!supported || !atom) return false;
  // The 4096 counts 32-bit units, so at most the first 4096 atoms are searched.
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 240 bytes hold 60 atoms.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i)
    if (atoms[i] == atom) return true;
  return false;
}

}  // namespace

bool Active() { return Connection() != nullptr; }

std::optional<QPoint> WindowOrigin(const QWidget& window) {
  xcb_connection_t* c = Connection();
  const xcb_window_t id = WindowOf(window);
  if (!c || !id) return std::nullopt;
  const xcb_window_t root = RootOf(c, id);
  if (!root) return std::nullopt;
  Reply<xcb_translate_coordinates_reply_t> reply(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr));
  if (!reply) return std::nullopt;
  return QPoint(reply->dst_x, reply->dst_y);
}

bool SyncPosition(QWidget& window) {
  if (!window.isVisible() || window.isMinimized()) return false;
  const std::optional<QPoint> origin = WindowOrigin(window);
  if (!origin) return false;
  // The window has no frame of the manager's own, so the requests below
  // move nothing on the screen; they only correct what Qt believes. The
  // widget and its native window each keep their own idea of the position,
  // and either can be the stale one.
  bool moved = false;
  if (window.geometry().topLeft() != *origin) {
    // move() places the frame's corner, geometry() the client area's, so their offset comes off
    // first: origin (100, 80) with offset (4, 24) moves to (96, 56).
    window.move(*origin - (window.geometry().topLeft() - window.frameGeometry().topLeft()));
    moved = true;
  }
  // Compared only after the widget's move, which may already have corrected the native window.
  if (QWindow* handle = window.windowHandle(); handle && handle->geometry().topLeft() != *origin) {
    handle->setPosition(*origin);
    moved = true;
  }
  return moved;
}

// True means the request was sent, not that the manager acted on it.
bool StartMove(QWidget& window, TMoveKind kind, QPoint global) {
  xcb_connection_t* c = Connection();
  const xcb_window_t id = WindowOf(window);
  if (!c || !id) return false;
  const xcb_window_t root = RootOf(c, id);
  const xcb_atom_t moveResize = Atom(c, "_NET_WM_MOVERESIZE");
  if (!root || !Supported(c, root, moveResize)) return false;

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = moveResize;
  message.data.data32[0] = static_cast<uint32_t>(global.x());
  message.data.data32[1] = static_cast<uint32_t>(global.y());
  message.data.data32[2] = static_cast<uint32_t>(kind);
  message.data.data32[3] = kind == TMoveKind::mkPointer ? XCB_BUTTON_INDEX_1 : 0;
  message.data.data32[4] = 1;  // a normal application
  // The press's implicit grab would keep the pointer from the manager.
  if (kind == TMoveKind::mkPointer) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  // Managers listen for such requests on the root window, through these two masks.
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // xcb buffers requests; unflushed, this one could wait until some later traffic.
  xcb_flush(c);
  return true;
}

}  // namespace x11
