// A window manager played by the test, on a connection of its own: it gets
// the program's map and configure requests and the messages a program sends
// a manager (SubstructureRedirect on the root), maps the window inside a
// frame of its own, moves that frame as a manager places a window or as the
// program asks, and records what the program asks of it. It says it is a manager (the
// _NET_SUPPORTING_WM_CHECK window and _NET_SUPPORTED) only when told to, and
// can leave the root naming a window that is gone, as a manager that was
// killed does. The pointer's button is pressed through XTEST, as a user's.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "wait_for.h"

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

class FakeManager {
 public:
  // A message a program sent the manager: its type and data.
  struct Message {
    xcb_atom_t Type;
    uint32_t Data[5];
  };

  FakeManager() : c_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask)));
    ok_ = !error;
  }
  ~FakeManager() {
    // The root forgets this manager: the next test starts on a bare display.
    for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"})
      xcb_delete_property(c_, root_, Atom(name));
    if (pressed_) Release();
    Sync();
    xcb_disconnect(c_);
  }
  bool Ok() const { return ok_; }

  xcb_atom_t Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // Says a manager runs: a new check window that names itself, named by the
  // root, and the requests it takes. With `namesItself` false the window
  // names none, as a window that is not a manager's.
  void Announce(bool namesItself = true) {
    check_ = xcb_generate_id(c_);
    xcb_create_window(c_, 0, check_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    if (namesItself)
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, check_, check, XCB_ATOM_WINDOW, 32, 1, &check_);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, check, XCB_ATOM_WINDOW, 32, 1, &check_);
    const xcb_atom_t supported[] = {Atom("_NET_WM_MOVERESIZE"), Atom("_NET_WM_STATE"),
                                    Atom("_NET_WM_STATE_FULLSCREEN")};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 3,
                        supported);
    Sync();
  }

  // What a manager killed leaves: the root names its check window, gone.
  void LoseCheckWindow() {
    xcb_destroy_window(c_, check_);
    Sync();
  }

  // Shows the window and maps it in a frame at 0,0, as KWin does before it
  // moves the frame to where it places the window.
  bool ShowInFrame(QWidget& window) {
    window.show();
    client_ = static_cast<xcb_window_t>(window.winId());
    return WaitFor([&] {
      Handle();
      return frame_ != 0 && window.windowHandle()->isExposed();
    });
  }

  // Moves the frame; with `notify`, tells the window as the manager
  // conventions ask (a synthetic ConfigureNotify in root coordinates), which
  // openbox leaves out after its first placement.
  void MoveFrame(QPoint to, bool notify) { Configure(QRect(to, size_), notify); }

  // Makes the window fullscreen as a manager does on a request of someone
  // else's (a shortcut, a task bar): the frame and the window cover the
  // screen, and the window is marked so.
  void MakeFullScreen(QSize screen) {
    Configure(QRect(QPoint(0, 0), screen), true);
    const xcb_atom_t state = Atom("_NET_WM_STATE_FULLSCREEN");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, client_, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1,
                        &state);
    Sync();
  }

  // Gives the window the focus: Qt activates it.
  void Focus() {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, client_, XCB_CURRENT_TIME);
    Sync();
  }

  // The user's pointer: moved to a place on the screen, its left button
  // pressed and released.
  void MovePointer(QPoint to) {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(to.x()),
                        static_cast<int16_t>(to.y()), 0);
    Sync();
  }
  void Press() {
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    pressed_ = true;
    Sync();
  }
  void Release() {
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    pressed_ = false;
    Sync();
  }

  // Where the server has the window.
  QPoint ClientOrigin() {
    Reply<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, client_, root_, 0, 0), nullptr));
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
  }

  // The program's requests to move its window since it was mapped, once
  // everything the program sent has reached the server.
  std::vector<QPoint> MoveRequests() {
    Drain();
    return moves_;
  }
  // The messages of type `type` the program sent the manager, likewise.
  std::vector<Message> Messages(const char* type) {
    Drain();
    std::vector<Message> found;
    const xcb_atom_t atom = Atom(type);
    for (const Message& message : messages_)
      if (message.Type == atom) found.push_back(message);
    return found;
  }

 private:
  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  void Drain() {
    QCoreApplication::processEvents();
    if (auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
      xcb_connection_t* program = x->connection();
      std::free(xcb_get_input_focus_reply(program, xcb_get_input_focus(program), nullptr));
    }
    Sync();
    Handle();
  }

  void Configure(const QRect& to, bool notify) {
    const uint32_t values[] = {static_cast<uint32_t>(to.x()), static_cast<uint32_t>(to.y()),
                               static_cast<uint32_t>(to.width()), static_cast<uint32_t>(to.height())};
    const uint16_t all =
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    xcb_configure_window(c_, frame_, all, values);
    frame_origin_ = to.topLeft();
    if (to.size() != size_) {
      xcb_configure_window(c_, client_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values + 2);
      size_ = to.size();
    }
    if (notify) {
      xcb_configure_notify_event_t event{};
      event.response_type = XCB_CONFIGURE_NOTIFY;
      event.event = client_;
      event.window = client_;
      event.x = static_cast<int16_t>(to.x());
      event.y = static_cast<int16_t>(to.y());
      event.width = static_cast<uint16_t>(to.width());
      event.height = static_cast<uint16_t>(to.height());
      xcb_send_event(c_, 0, client_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
    }
    Sync();
  }

  void Handle() {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
      Reply<xcb_generic_event_t> event(raw);
      switch (event->response_type & 0x7f) {
        case XCB_MAP_REQUEST: {
          const auto* map = reinterpret_cast<xcb_map_request_event_t*>(raw);
          if (map->window != client_ || frame_) break;
          Reply<xcb_get_geometry_reply_t> geometry(
              xcb_get_geometry_reply(c_, xcb_get_geometry(c_, client_), nullptr));
          if (!geometry) break;
          size_ = QSize(geometry->width, geometry->height);
          frame_ = xcb_generate_id(c_);
          // The client's requests inside the frame come to the manager too.
          const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
          xcb_create_window(c_, XCB_COPY_FROM_PARENT, frame_, root_, 0, 0, geometry->width, geometry->height,
                            0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                            &redirect);
          xcb_reparent_window(c_, client_, frame_, 0, 0);
          xcb_map_window(c_, client_);
          xcb_map_window(c_, frame_);
          xcb_flush(c_);
          break;
        }
        case XCB_CONFIGURE_REQUEST: {
          const auto* request = reinterpret_cast<xcb_configure_request_event_t*>(raw);
          if (request->window != client_) break;
          if (frame_) {
            // Moved where it asks, as a manager that lets the program place itself.
            if (request->value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y)) {
              QPoint to = frame_origin_;
              if (request->value_mask & XCB_CONFIG_WINDOW_X) to.setX(request->x);
              if (request->value_mask & XCB_CONFIG_WINDOW_Y) to.setY(request->y);
              moves_.push_back(to);
              Configure(QRect(to, size_), true);
            }
          } else {
            // Before the map, as asked (Qt sets its window's geometry).
            const uint32_t values[] = {static_cast<uint32_t>(request->x), static_cast<uint32_t>(request->y),
                                       request->width, request->height};
            xcb_configure_window(c_, client_,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 values);
            xcb_flush(c_);
          }
          break;
        }
        case XCB_CLIENT_MESSAGE: {
          const auto* message = reinterpret_cast<xcb_client_message_event_t*>(raw);
          Message recorded{message->type, {}};
          std::memcpy(recorded.Data, message->data.data32, sizeof recorded.Data);
          messages_.push_back(recorded);
          break;
        }
        default: break;
      }
    }
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_window_t client_ = 0;
  xcb_window_t frame_ = 0;
  xcb_window_t check_ = 0;
  QPoint frame_origin_;
  QSize size_;
  bool ok_ = false;
  bool pressed_ = false;
  std::vector<QPoint> moves_;
  std::vector<Message> messages_;
};
