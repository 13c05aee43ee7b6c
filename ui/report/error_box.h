#pragma once
// The error box: how the program reports a failure that left an event
// handler or the start-up. One modal box for the whole program, captioned
// with the application title, with the stop icon and one OK button.

#include <QString>
#include <exception>
#include <functional>
#include <string>

class QEvent;

// What shows a report; the default is the message box. Tests replace it to
// read what would have been shown.
using ErrorReporter = std::function<void(const QString& caption, const QString& text)>;

// Installs `reporter` (an empty one restores the box) and returns the one before.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// Reports `failure`: releases a mouse grab, shows the message (with
// ErrorText's trailing "."), then re-activates the window that was active
// before. Never throws.
void ShowException(std::exception_ptr failure) noexcept;

// The text shown for a message: "." is appended when the message is not
// empty and its last character sorts after "."; a multi-byte UTF-8 character
// is compared by its first byte, so a message ending in Japanese gets one.
std::string ErrorText(std::string message);

// The message box itself: stop icon, one OK button, modal for the program.
void ShowErrorBox(const QString& caption, const QString& text);

// The second copy's message "Application Already Running": no icon, one OK
// button that Enter, Esc and the close box all trigger, centred on the screen.
void ShowAlreadyRunning(const QString& caption);

// Runs `deliver`, the delivery of `event`, and reports a failure that leaves
// it; false when it failed. The application object delivers every
// event through it. A failure while painting is reported after the paint.
bool DeliverReportingFailures(const QEvent* event, const std::function<bool()>& deliver);

// Runs an event handler and reports its failure in the error box right
// there, so that the failure never unwinds through Qt's own frames, which
// do not clean up on that path. notify() stays the last resort.
template <class Handler>
void RunReporting(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ShowException(std::current_exception());
  }
}
