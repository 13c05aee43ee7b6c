#!/usr/bin/env python3
"""Small X11 requests the system tests need and xdotool lacks (plain libX11 via ctypes).

  xhelper.py close WINDOW   ask a window to close, as a window manager's close box does
  xhelper.py clipboard      print the CLIPBOARD selection as UTF-8 text, once it has
                            an owner (waiting up to 10 s for one)
  xhelper.py clear-clipboard  leave the CLIPBOARD selection without an owner
  xhelper.py maximize WINDOW  ask the window manager to maximise a window (_NET_WM_STATE)
"""
import ctypes
import ctypes.util
import sys
import time

X = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")

Atom = ctypes.c_ulong
Window = ctypes.c_ulong


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XSelectionEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", Window), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent),
                ("xselection", XSelectionEvent), ("pad", ctypes.c_long * 24)]


X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XInternAtom.restype = Atom
X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
X.XFlush.argtypes = [ctypes.c_void_p]
X.XDefaultRootWindow.restype = Window
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XCreateSimpleWindow.restype = Window
X.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
X.XConvertSelection.argtypes = [ctypes.c_void_p, Atom, Atom, Atom, Window, ctypes.c_ulong]
X.XPending.argtypes = [ctypes.c_void_p]
X.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
X.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                 Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_void_p)]
X.XFree.argtypes = [ctypes.c_void_p]
X.XGetSelectionOwner.restype = Window
X.XGetSelectionOwner.argtypes = [ctypes.c_void_p, Atom]
X.XSetSelectionOwner.argtypes = [ctypes.c_void_p, Atom, Window, ctypes.c_ulong]

CLIENT_MESSAGE = 33
SELECTION_NOTIFY = 31


def open_display():
    display = X.XOpenDisplay(None)
    if not display:
        sys.exit("xhelper: cannot open display")
    return display


def close(window):
    display = open_display()
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = X.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = X.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    X.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    X.XFlush(display)


def maximize(window):
    display = open_display()
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = X.XInternAtom(display, b"_NET_WM_STATE", 0)
    event.xclient.format = 32
    event.xclient.data[0] = 1  # add
    event.xclient.data[1] = X.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_VERT", 0)
    event.xclient.data[2] = X.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_HORZ", 0)
    event.xclient.data[3] = 1  # a normal application
    # SubstructureRedirect | SubstructureNotify, to the root: the manager's.
    X.XSendEvent(display, X.XDefaultRootWindow(display), 0, (1 << 20) | (1 << 19), ctypes.byref(event))
    X.XFlush(display)


def clear_clipboard():
    display = open_display()
    X.XSetSelectionOwner(display, X.XInternAtom(display, b"CLIPBOARD", 0), 0, 0)  # None, CurrentTime
    X.XFlush(display)


def clipboard():
    display = open_display()
    window = X.XCreateSimpleWindow(display, X.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    selection = X.XInternAtom(display, b"CLIPBOARD", 0)
    # The owner is whoever copied last; after clear-clipboard, the program
    # that is to copy, once it has.
    deadline = time.time() + 10
    while not X.XGetSelectionOwner(display, selection):
        if time.time() > deadline:
            sys.exit("xhelper: nobody owns the clipboard")
        time.sleep(0.02)
    utf8 = X.XInternAtom(display, b"UTF8_STRING", 0)
    target_property = X.XInternAtom(display, b"XHELPER_CLIP", 0)
    X.XConvertSelection(display, selection, utf8, target_property, window, 0)
    X.XFlush(display)
    event = XEvent()
    deadline = time.time() + 5
    while time.time() < deadline:
        if X.XPending(display) == 0:
            time.sleep(0.02)
            continue
        X.XNextEvent(display, ctypes.byref(event))
        if event.type != SELECTION_NOTIFY:
            continue
        if event.xselection.property == 0:
            sys.exit("xhelper: the clipboard is empty")
        actual_type, actual_format = Atom(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        X.XGetWindowProperty(display, window, target_property, 0, 1 << 20, 1, 0, ctypes.byref(actual_type),
                             ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                             ctypes.byref(data))
        text = ctypes.string_at(data, count.value) if data else b""
        if data:
            X.XFree(data)
        sys.stdout.write(text.decode("utf-8", "replace"))
        return
    sys.exit("xhelper: no answer from the clipboard owner")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "close":
        close(int(sys.argv[2], 0))
    elif len(sys.argv) == 3 and sys.argv[1] == "maximize":
        maximize(int(sys.argv[2], 0))
    elif len(sys.argv) == 2 and sys.argv[1] == "clipboard":
        clipboard()
    elif len(sys.argv) == 2 and sys.argv[1] == "clear-clipboard":
        clear_clipboard()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
