// Which display server the program runs on, asked in one place: Qt's
// platform plugin, and on X11 the connection Qt opened to the server.
#pragma once

struct xcb_connection_t;

namespace desktop {

// The program runs on X11 (Qt's xcb platform).
bool OnX11();

// The program runs on Wayland, where a program can neither place its
// windows nor learn where they are.
bool OnWayland();

// Qt's connection to the X server; null anywhere else.
xcb_connection_t* X11Connection();

}  // namespace desktop
