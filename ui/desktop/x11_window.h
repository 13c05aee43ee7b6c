// What the frameless window needs of the X11 desktop that Qt does not offer
// reliably: the window's true place on the screen, and move requests to the
// window manager. Everything here does nothing (and says so) on any other
// platform.
#pragma once

#include <QPoint>
#include <optional>

class QWidget;

namespace x11 {

// Where the window's top-left corner is on the screen, asked of the X server,
// in the widget's own (device-independent) coordinates. Nothing for a window
// that is not on the screen (hidden or minimised).
std::optional<QPoint> WindowOrigin(const QWidget& window);

// Qt learns where a window is from the ConfigureNotify events it handles,
// and for a real one it asks the server at the time it handles it. When the
// window manager has just reparented the window into its frame, that answer
// can be the new frame's place before the manager moved it there (0,0); a
// manager that sends no synthetic ConfigureNotify afterwards (openbox) leaves
// the native window at (0,0) in Qt's eyes, while the widget can still hold
// the place it was given before the first show. Brings both in line with the
// server: the native window by what a manager sends after a move (a
// synthetic ConfigureNotify, to this program only), the widget by its
// window's move event. Never by a move request: the window may be caught
// mid-placement (KWin maps it in a frame at 0,0 and moves the frame a few
// milliseconds later), and a request would pin it there. Returns the true
// place, as WindowOrigin does.
std::optional<QPoint> SyncPosition(QWidget& window);

// SyncPosition each time the window is activated, from now on for the
// window's life: the manager has placed the window by the time it activates it.
void SyncPositionOnActivation(QWidget& window);

// _NET_WM_MOVERESIZE directions used here.
enum class MoveKind { mkPointer = 8, mkKeyboard = 10 };

// Asks the window manager to move the window: by the pointer with the left
// button held (`global`: where the pointer is, in Qt's global coordinates,
// which a scale factor makes differ from the server's), or by the keyboard.
// False when no manager runs or it does not offer it. A manager runs while
// the window that the root's _NET_SUPPORTING_WM_CHECK names exists and names
// itself: one that was killed leaves the root naming its window, gone with
// it. Read afresh at each request, so a manager that dies or starts again is
// followed at once.
bool StartMove(QWidget& window, MoveKind kind, QPoint global);

// Whether the left button is down now, as the server has it. A press the
// program handles late (it was busy) may have been released long ago. True
// where the platform cannot tell.
bool LeftButtonHeld();

// Asks the manager to take back the fullscreen and maximised states it gave
// the window, straight to the manager: Qt's own way (setWindowState) writes
// the window's state property again after asking, and can so put back what
// the manager has just taken away. False off X11.
bool LeaveFullScreenAndMaximized(QWidget& window);

}  // namespace x11
