// The window's position bookkeeping on a real X server, with the test as the
// window manager: reading where the manager put the window must never ask
// to move it, and must leave Qt, and the placement saved, with the place the
// server has.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "ui/desktop/platform.h"
#include "ui/desktop/x11_window.h"
#include "ui/placement/form_storage.h"
#include "ui/window/form5.h"
#include "wait_for.h"

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// A window manager on a connection of its own: it gets the program's map
// and configure requests (SubstructureRedirect on the root), maps the window
// inside a frame of its own, moves that frame as a manager places a window,
// and records every request of the program's to move its window.
class FakeManager {
 public:
  FakeManager() : c_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask)));
    ok_ = !error;
  }
  ~FakeManager() { xcb_disconnect(c_); }
  bool Ok() const { return ok_; }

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
  void MoveFrame(QPoint to, bool notify) {
    const uint32_t values[] = {static_cast<uint32_t>(to.x()), static_cast<uint32_t>(to.y())};
    xcb_configure_window(c_, frame_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    if (notify) {
      xcb_configure_notify_event_t event{};
      event.response_type = XCB_CONFIGURE_NOTIFY;
      event.event = client_;
      event.window = client_;
      event.x = static_cast<int16_t>(to.x());
      event.y = static_cast<int16_t>(to.y());
      event.width = static_cast<uint16_t>(size_.width());
      event.height = static_cast<uint16_t>(size_.height());
      xcb_send_event(c_, 0, client_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
    }
    Sync();
  }

  // Gives the window the focus: Qt activates it.
  void Focus() {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, client_, XCB_CURRENT_TIME);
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
    QCoreApplication::processEvents();
    if (auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
      xcb_connection_t* program = x->connection();
      std::free(xcb_get_input_focus_reply(program, xcb_get_input_focus(program), nullptr));
    }
    Sync();
    Handle();
    return moves_;
  }

 private:
  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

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
            if (request->value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y))
              moves_.emplace_back(request->x, request->y);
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
        default: break;
      }
    }
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  xcb_window_t client_ = 0;
  xcb_window_t frame_ = 0;
  QSize size_;
  bool ok_ = false;
  std::vector<QPoint> moves_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class X11PositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktop::OnX11()) GTEST_SKIP() << "no X server (Xvfb) for this test";
    ASSERT_TRUE(manager_.Ok()) << "another window manager runs on the display";
  }
  FakeManager manager_;
};

// Caught mid-placement (in its frame at 0,0), then placed with and without
// the manager's notice: every reading leaves Qt with the server's place, and
// none asks to move the window.
TEST_F(X11PositionTest, ReadingThePlaceNeverMovesTheWindow) {
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.setFixedSize(200, 120);
  window.move(300, 200);
  ASSERT_TRUE(manager_.ShowInFrame(window));

  struct Step {
    const char* what;
    QPoint frame;
    bool notify;
  };
  const Step steps[] = {{"in its frame at 0,0", {0, 0}, false},
                        {"placed with the manager's notice", {412, 324}, true},
                        {"moved without a notice", {150, 90}, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    manager_.MoveFrame(step.frame, step.notify);
    EXPECT_EQ(x11::SyncPosition(window), std::optional<QPoint>(step.frame));
    EXPECT_TRUE(WaitFor([&] { return window.pos() == step.frame; }))
        << "Qt has " << window.pos().x() << "," << window.pos().y();
    EXPECT_EQ(window.windowHandle()->position(), step.frame);
    EXPECT_EQ(manager_.ClientOrigin(), step.frame);
    EXPECT_TRUE(manager_.MoveRequests().empty()) << "the program asked to move its window";
  }
}

// The whole window as KWin treats it: activated while still in its frame at
// 0,0, then placed where the program asked (centred); it stays there, and
// the placement saved at close is where the server has it, even when Qt was
// told nothing of a later move.
TEST_F(X11PositionTest, ActivationAndCloseKeepThePlaceTheManagerGave) {
  auto form = std::make_unique<TForm5>();
  ASSERT_TRUE(manager_.ShowInFrame(*form));
  const QPoint centred((1024 - form->width()) / 2, (768 - form->height()) / 2);

  manager_.Focus();
  ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
  EXPECT_TRUE(WaitFor([&] { return form->pos() == QPoint(0, 0); }))
      << "activation left Qt with a stale place";
  manager_.MoveFrame(centred, true);
  EXPECT_TRUE(WaitFor([&] { return form->pos() == centred; }));
  EXPECT_EQ(manager_.ClientOrigin(), centred);
  EXPECT_TRUE(manager_.MoveRequests().empty()) << "activation asked to move the window";

  const QPoint later(60, 40);
  manager_.MoveFrame(later, false);
  form->close();
  EXPECT_TRUE(manager_.MoveRequests().empty()) << "closing asked to move the window";
  const QSize size = form->frameGeometry().size();
  const std::string expected = "NormPos(1024x768)=60,40," + std::to_string(later.x() + size.width()) + "," +
                               std::to_string(later.y() + size.height());
  EXPECT_NE(ReadFile(DefaultPlacementPath().string()).find(expected), std::string::npos)
      << ReadFile(DefaultPlacementPath().string());
}

}  // namespace
