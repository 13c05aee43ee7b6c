/*
 * Sets the application font, queues Qt's messages while a guard lives, and starts fontconfig on a
 * second thread. Qt's handler is a plain function, so it reaches the guard's queue through
 * file-level pointers, which serve one guard at a time. A fatal message ends the process and the
 * queue is dropped.
 */
#include "ui/app/startup.h"

#include <QApplication>
#include <QFont>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <system_error>
#include <unistd.h>

void UseJapaneseFont(QApplication& app) {
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), font.family()});
  app.setFont(font);
}

namespace startup {
namespace {

QtMessageHandler g_previous = nullptr;
std::vector<HeldMessage>* g_held = nullptr;

// With only DISPLAY=:1 set, the line starts "rumoka-calc: cannot open the display DISPLAY=:1: set
// DISPLAY". A variable set to nothing counts as unset.
std::string DisplayProblem() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX11 = x11 && *x11, hasWayland = wayland && *wayland;
  std::string line = "rumoka-calc: ";
  if (!hasX11 && !hasWayland) {
    line += "no display to open";
  } else {
    line += "cannot open the display";
    if (hasX11) line += std::string(" DISPLAY=") + x11;
    if (hasWayland) line += std::string(" WAYLAND_DISPLAY=") + wayland;
  }
  return line + ": set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to a running display\n";
}

void HoldMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Nothing has been written yet, the lock included: leave at once.
    const std::string line = DisplayProblem();
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
  }
  // The category is copied, as the context's pointers need not outlive this call.
  g_held->push_back({type, context.category ? context.category : "", text});
}

}  // namespace

Guard::Guard() {
  // Set before the handler goes in, which dereferences it unchecked.
  g_held = &held_;
  g_previous = qInstallMessageHandler(HoldMessages);
}

Guard::~Guard() {
  // Restored before the replay, so a message logged meanwhile cannot grow the vector being walked.
  qInstallMessageHandler(g_previous);
  for (const HeldMessage& m : held_) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
    g_previous(m.type, context, m.text);
  }
  g_held = nullptr;
}

}  // namespace startup

FontConfigWarmUp::FontConfigWarmUp() {
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: Qt starts fontconfig itself when it needs it.
  }
}
