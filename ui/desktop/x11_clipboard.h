// The X11 clipboard read without Qt: Qt asks the clipboard's owner on the
// window's thread and waits for its answer, so an owner that does not answer
// (stopped, hung) freezes the window for Qt's timeout at every look.
#pragma once

#include <optional>
#include <string>

namespace x11 {

// The text (UTF-8) that the CLIPBOARD selection's owner gives, asked on a
// connection of this call's own to $DISPLAY, so that it may run on any
// thread. Waits at most `timeoutMs` milliseconds, and ends at once when
// `cancelFd` becomes readable. Nothing where there is no owner, no text, no
// answer in time, or the wait was cancelled.
std::optional<std::string> ReadClipboardText(int cancelFd, int timeoutMs);

}  // namespace x11
