/*
 * Reads the clipboard's text by the X selection protocol. ReadClipboardText asks the owner to
 * convert the selection into a property on a window made here, waits in NextEvent for the answer,
 * then fetches and deletes the property. One deadline covers the waits for events across both text
 * targets. The connection's owner pointer closes it on every return, and the server then drops the
 * window with it.
 */
#include "ui/desktop/x11_clipboard.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace x11 {
namespace {

// Makes the atom if the server lacks it, at the cost of a round trip; a failed request gives
// XCB_ATOM_NONE. The reply is malloc'ed memory, hence std::free.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The next event, waiting until `deadline` or the cancel descriptor; null
// when neither an event came nor the connection still works.
xcb_generic_event_t* NextEvent(xcb_connection_t* c, int cancelFd,
                               std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // xcb may already have read an event into its own queue, where poll() cannot see it, so the
    // queue is looked at before each sleep.
    if (xcb_generic_event_t* event = xcb_poll_for_event(c)) return event;
    // A broken connection also yields no event, and its descriptor could wake poll() at once, over
    // and over.
    if (xcb_connection_has_error(c)) return nullptr;
    // Counted afresh each turn, so an early wake-up does not lengthen the wait. Less than a whole
    // millisecond left rounds to 0 and ends it.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return nullptr;
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {cancelFd, POLLIN, 0}};
    // A negative cancelFd leaves the second entry out. The descriptor is only watched, not read,
    // so it stays readable afterwards.
    const int n = ::poll(fds, cancelFd >= 0 ? 2 : 1, static_cast<int>(left));
    if (n > 0 && cancelFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) return nullptr;
  }
}

}  // namespace

std::optional<std::string> ReadClipboardText(int cancelFd, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int screenNumber = 0;
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
      xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
  xcb_connection_t* c = connection.get();
  // xcb_connect gives an object even when it fails, so the error state is tested, not the pointer.
  if (xcb_connection_has_error(c)) return std::nullopt;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  // The display string may name a screen: ":0.1" gives 1, and one step reaches it.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return std::nullopt;

  const xcb_atom_t clipboard = Atom(c, "CLIPBOARD");
  const xcb_atom_t property = Atom(c, "RUMOKA_CLIPBOARD");
  const xcb_atom_t incr = Atom(c, "INCR");
  // UTF-8 first; an owner that has only Latin-1 text offers STRING.
  const xcb_atom_t targets[] = {Atom(c, "UTF8_STRING"), XCB_ATOM_STRING};
  if (clipboard == XCB_ATOM_NONE || property == XCB_ATOM_NONE) return std::nullopt;

  // An unmapped window of our own to receive the answer.
  const xcb_window_t window = xcb_generate_id(c);
  // No event mask is needed: the owner's SelectionNotify goes to the client that created the
  // requesting window.
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  for (const xcb_atom_t target : targets) {
    if (target == XCB_ATOM_NONE) continue;
    xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
    // Requests wait in xcb's buffer; without the flush the owner would not be asked before the
    // sleep.
    xcb_flush(c);
    bool answered = false, refused = false;
    while (!answered) {
      std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(NextEvent(c, cancelFd, deadline),
                                                                       &std::free);
      if (!event) return std::nullopt;  // no answer in time, cancelled, or the server went
      // The top bit marks an event sent by another client, as this answer is: 159 & 0x7f gives 31,
      // the selection notice.
      if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
      if (notify->requestor != window || notify->selection != clipboard) continue;
      answered = true;
      refused = notify->property == XCB_ATOM_NONE;
    }
    if (refused) continue;  // no owner, or not this kind of text
    // A number's text is short: 64 KiB (16384 longs) is plenty; more, or an
    // INCR transfer, is no number.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 16384), nullptr),
        &std::free);
    // A missing property has format 0 and fails here too. An empty text of format 8 passes and is
    // returned as an empty string, not as nothing.
    if (!reply || reply->type == incr || reply->format != 8) return std::nullopt;
    const char* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    std::string text(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    if (target == XCB_ATOM_STRING) {
      // Latin-1 to UTF-8.
      std::string utf8;
      // The bytes must be unsigned: as negative chars, those from 0x80 up would pass the ASCII
      // test.
      for (const unsigned char ch : text) {
        if (ch < 0x80) {
          utf8 += static_cast<char>(ch);
        } else {
          // The top two bits go into the first byte, the low six into the second: 0xE9 becomes
          // 0xC3 0xA9.
          utf8 += static_cast<char>(0xC0 | (ch >> 6));
          utf8 += static_cast<char>(0x80 | (ch & 0x3F));
        }
      }
      text = std::move(utf8);
    }
    return text;
  }
  // Reached when each target was refused or skipped.
  return std::nullopt;
}

}  // namespace x11
