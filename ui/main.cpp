// The program's entry: one copy at a time, the application title, the main
// window and its event loop. Every path ends with exit code 0, but for a
// start where no display can be reached (exit code 1).

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ui/app/application.h"
#include "ui/app/instance_lock.h"
#include "ui/app/session_end.h"
#include "ui/icon.xpm"
#include "ui/report/error_box.h"
#include "ui/report/startup_timeline.h"
#include "ui/window/form5.h"

namespace {

// Japanese texts (the title, message boxes) need a font that has their
// glyphs; the window's own controls name their fonts themselves.
void UseJapaneseFont(QApplication& app) {
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), font.family()});
  app.setFont(font);
}

// Where no display can be reached, Qt's platform plugin fails while the
// application object is made, and Qt ends the program with a fatal message
// (an abort and a core dump). While the object is made, Qt's messages are
// held back; a fatal one is replaced by one line of our own and exit code 1.
// Catching Qt's own failure rather than checking beforehand: a check would
// have to repeat Qt's choice of platform plugin (QT_QPA_PLATFORM, -platform,
// the session type, the plugins installed) and still could not tell whether
// the display named answers.
namespace startup {

struct THeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

QtMessageHandler g_previous = nullptr;
std::vector<THeldMessage>* g_held = nullptr;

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
  g_held->push_back({type, context.category ? context.category : "", text});
}

// Makes the application object, or ends the program when it cannot be made.
class TGuard {
 public:
  TGuard() {
    g_held = &held_;
    g_previous = qInstallMessageHandler(HoldMessages);
  }
  // The object is made: the messages held back go out as they would have.
  ~TGuard() {
    qInstallMessageHandler(g_previous);
    for (const THeldMessage& m : held_) {
      const QMessageLogContext context(nullptr, 0, nullptr,
                                       m.category.empty() ? nullptr : m.category.c_str());
      g_previous(m.type, context, m.text);
    }
    g_held = nullptr;
  }
  TGuard(const TGuard&) = delete;
  TGuard& operator=(const TGuard&) = delete;

 private:
  std::vector<THeldMessage> held_;
};

}  // namespace startup

// Fontconfig reads its configuration and font caches when the first text is
// measured, on the main thread, in the middle of building the window. Making
// the application object needs none of it, so another core does it
// meanwhile; the library is safe to start from any thread.
class TFontConfigWarmUp {
 public:
  TFontConfigWarmUp() {
    try {
      thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
      // No thread: Qt starts fontconfig itself when it needs it.
    }
  }
  ~TFontConfigWarmUp() { Join(); }
  TFontConfigWarmUp(const TFontConfigWarmUp&) = delete;
  TFontConfigWarmUp& operator=(const TFontConfigWarmUp&) = delete;

  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  StartupMark("main");
  // One malloc arena for every thread: the helper threads' leftovers (the
  // font configuration's parsing) would otherwise stay in arenas of their
  // own that nothing else reuses, and Qt's threads allocate little.
  mallopt(M_ARENA_MAX, 1);
  TFontConfigWarmUp fontConfig;
  std::unique_ptr<TApplication> application;
  {
    startup::TGuard guard;
    application = std::make_unique<TApplication>(argc, argv);
  }
  StartupMark("application object");
  TApplication& app = *application;
  // Decided once, at start: beside the executable or in the user's data folder.
  SavedBackgroundDir();

  // Looking for another copy and taking the lock are one atomic step. Taken
  // only once the display is known to work, so a start that cannot show
  // anything leaves no trace.
  TInstanceLock lock;

  // Built from the compiled-in image: loading it by name would first load
  // every image-format plugin.
  app.setWindowIcon(QIcon(QPixmap(rumoka_icon)));
  // The installed desktop entry's name: Wayland shells take the window's app
  // id from it to find the entry's icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral(RUMOKA_APP_ID));
  UseJapaneseFont(app);
  InstallQtTranslations(app);
  // Before any text is shown or measured.
  fontConfig.Join();
  StartupMark("lock, icon, font, translations");

  if (lock.HeldElsewhere()) {
    // The caption is still the one made from the executable's name.
    ShowAlreadyRunning(TApplication::Title());
    return 0;
  }

  // From here on a logout, kill or Ctrl+C closes the window as its close box
  // does. Not before: the refused copy's box has no window to close, and a
  // signal ends it at once as it always did.
  TSessionEnd sessionEnd;
  std::unique_ptr<TForm5> form;
  try {
    TApplication::SetTitle(QStringLiteral("るもか電卓"));
    // Read on another core while the window is built.
    auto startupPicture = std::make_unique<TStartupPicture>();
    form = std::make_unique<TForm5>();
    form->StartupPicture = std::move(startupPicture);
    StartupMark("window built");
    form->ReportFailureHook = ShowException;
    sessionEnd.SetWindow(form.get());
    form->show();
    StartupMark("shown");
    form->PrepareFirstPaint();
    StartupMark("first paint prepared");
    // A signal while a box held up the first show has closed the window
    // already, and the loop it ended was the box's: nothing is left to run.
    if (!sessionEnd.Closing()) app.exec();
  } catch (...) {
    ShowException(std::current_exception());
  }
  // The close is over; a signal during what follows changes nothing.
  sessionEnd.SetWindow(nullptr);

  if (form) {
    form->hide();
    form.reset();  // FormDestroy saves the background; its failure is shown by the hook
  }
  return 0;
}
