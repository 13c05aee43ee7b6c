#pragma once
// The ways the desktop ends the program besides the close box: SIGTERM (a
// logout, `kill`), SIGHUP (the terminal or session went away), SIGINT
// (Ctrl+C) and the session manager's request to end the session. Each closes
// the main window the normal way, so the placement and the background are
// saved as at any close and the program ends with exit code 0.
//
// The signal handler only writes the signal's number into a pipe; the event
// loop reads it through a socket notifier and does the closing, since hardly
// anything is safe to do inside a signal handler.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

class SessionEnd : public QObject {
  Q_OBJECT

 public:
  // Catches the three signals from now on. One instance at a time.
  explicit SessionEnd(QObject* parent = nullptr);
  // Gives the signals back their previous handling.
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // The window that a request closes; null once the event loop is over, so
  // that a signal during the shutdown that follows changes nothing.
  void SetWindow(QWidget* window);

  // Closes the window as its close box does and ends the event loop. Only
  // the first request does anything, and none once the window has begun to
  // close by any other way.
  void RequestClose();
  bool Closing() const { return closing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadSignals();

  QPointer<QWidget> window_;
  QSocketNotifier* notifier_ = nullptr;
  bool closing_ = false;
};
