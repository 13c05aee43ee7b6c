#include "ui/app/startup.h"

#include <QApplication>
#include <QFont>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <mutex>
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
// Qt may log from any thread (its own helpers, the font warm-up's), so the
// list is taken only under the lock.
std::mutex g_held_lock;
std::vector<HeldMessage>* g_held = nullptr;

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

void WriteLine(const std::string& line) {
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The platform plugins named in Qt's messages of the kind `pattern`.
QStringList PluginsNamed(const std::vector<HeldMessage>& held, const QString& pattern) {
  const QRegularExpression re(pattern);
  QStringList names;
  for (const HeldMessage& m : held) {
    if (const QRegularExpressionMatch match = re.match(m.text); match.hasMatch()) names << match.captured(1);
  }
  return names;
}

}  // namespace

std::string StartFailureLine(const std::vector<HeldMessage>& held, const QString& fatal) {
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
  if (chosen.isEmpty()) return DisplayProblem();
  const std::string prefix = "rumoka-calc: QT_QPA_PLATFORM=" + chosen.toStdString() + ": ";
  if (const QStringList missing =
          PluginsNamed(held, QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
      !missing.isEmpty()) {
    std::string line = prefix + "Qt has no platform plugin \"" +
                       missing.join(u'"' + QStringLiteral(", \"")).toStdString() + '"';
    const QRegularExpressionMatch available =
        QRegularExpression(QStringLiteral("Available platform plugins are: ([^\n]*?)\\.?\\s*$")).match(fatal);
    if (available.hasMatch()) line += " (it has: " + available.captured(1).toStdString() + ")";
    return line + "\n";
  }
  const QStringList failed =
      PluginsNamed(held, QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
  // X11's plugin fails where the display does: that line says it best.
  if (failed.isEmpty() || failed.contains(QStringLiteral("xcb"))) return DisplayProblem();
  // Qt's own reasons: its messages other than the plugin loader's summary.
  QStringList reasons;
  for (const HeldMessage& m : held) {
    if (m.category != "qt.qpa.plugin" && !m.text.trimmed().isEmpty()) reasons << m.text.trimmed();
  }
  std::string line = prefix + "Qt's platform plugin \"" +
                     failed.join(QStringLiteral("\", \"")).toStdString() + "\" did not start";
  if (failed.first().startsWith(QStringLiteral("wayland"))) {
    const QByteArray socket = qgetenv("WAYLAND_DISPLAY");
    line += ": no Wayland compositor answers at " +
            (socket.isEmpty() ? std::string("wayland-0") : socket.toStdString());
  }
  if (!reasons.isEmpty()) line += " (" + reasons.join(QStringLiteral("; ")).toStdString() + ")";
  return line + "\n";
}

bool IgnoreBadScaleFactor() {
  if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return false;
  const QString text = qEnvironmentVariable("QT_SCALE_FACTOR");
  if (text.isEmpty()) {
    qunsetenv("QT_SCALE_FACTOR");  // as if unset, which is what it means
    return false;
  }
  bool ok = false;
  const double factor = text.toDouble(&ok);
  if (ok && std::isfinite(factor) && factor > 0) return false;
  qunsetenv("QT_SCALE_FACTOR");
  WriteLine("rumoka-calc: QT_SCALE_FACTOR=" + text.toStdString() + " is not a positive number: ignored\n");
  return true;
}

namespace {

void HoldMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Nothing has been written yet, the lock included: leave at once.
    const std::string line = StartFailureLine(*g_held, text);
    WriteLine(line);
    ::_exit(1);
  }
  {
    const std::lock_guard<std::mutex> lock(g_held_lock);
    if (g_held != nullptr) {
      g_held->push_back({type, context.category ? context.category : "", text});
      return;
    }
  }
  // The guard has gone while this thread was already on its way here.
  g_previous(type, context, text);
}

}  // namespace

Guard::Guard() {
  {
    const std::lock_guard<std::mutex> lock(g_held_lock);
    g_held = &held_;
  }
  g_previous = qInstallMessageHandler(HoldMessages);
}

Guard::~Guard() {
  qInstallMessageHandler(g_previous);
  std::vector<HeldMessage> held;
  {
    const std::lock_guard<std::mutex> lock(g_held_lock);
    held.swap(held_);
    g_held = nullptr;
  }
  for (const HeldMessage& m : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
    g_previous(m.type, context, m.text);
  }
}

}  // namespace startup

FontConfigWarmUp::FontConfigWarmUp() {
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: Qt starts fontconfig itself when it needs it.
  }
}
