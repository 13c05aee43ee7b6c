#include "ui/app/session_end.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's write end, for the handler; -1 while no instance lives.
volatile sig_atomic_t g_writeFd = -1;

// Only async-signal-safe calls: one byte into the pipe. A full pipe already
// holds a request, so a lost byte loses nothing.
extern "C" void OnEndSignal(int signal) {
  const int savedErrno = errno;
  const int fd = g_writeFd;
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t ignored = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

int g_pipe[2] = {-1, -1};
std::array<struct sigaction, kSignals.size()> g_previous{};

}  // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return;  // no pipe: the signals keep their default effect
  }
  g_writeFd = g_pipe[1];
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::ReadSignals);

  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls: the handler must not make a file write in progress fail.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);

#if QT_CONFIG(sessionmanager)
  // The session manager asks every program to commit its data before it ends
  // the session; Qt cannot tell us whether the session really ends or is
  // only saved, and a window closed too early loses nothing, while a session
  // that ends kills a program that waited.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { RequestClose(); });
  }
#endif
}

SessionEnd::~SessionEnd() {
  if (g_pipe[1] < 0) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  g_writeFd = -1;
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void SessionEnd::SetWindow(QWidget* window) {
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

void SessionEnd::ReadSignals() {
  unsigned char buffer[64];
  while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
  }
  RequestClose();
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
  // Closed by the user or the window manager: the close is under way.
  if (watched == window_ && event->type() == QEvent::Close) closing_ = true;
  return QObject::eventFilter(watched, event);
}

void SessionEnd::RequestClose() {
  if (closing_ || !window_) return;
  closing_ = true;
  // An open box or dialog would hold the event loop, and nobody is left to
  // answer it: it goes as if cancelled (each of the program's boxes has a
  // button that Esc presses).
  for (int i = 0; i < 16; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == window_) break;
    modal->close();
    if (QApplication::activeModalWidget() == modal) break;  // it would not close
  }
  if (window_) window_->close();
  // Ends the loop even where another top-level window is left open.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}
