// The program's entry: the command line's options, then one copy at a time,
// the application title, the main window and its event loop. Every path ends
// with exit code 0, but for a start where no display can be reached, an
// option's answer that cannot be written, and a close that a signal asked
// for in which a save failed (exit code 1).

#include <QIcon>
#include <QPixmap>
#include <malloc.h>
#include <memory>
#include <optional>
#include <unistd.h>

#include "ui/app/application.h"
#include "ui/app/command_line.h"
#include "ui/app/instance_lock.h"
#include "ui/app/session_end.h"
#include "ui/app/startup.h"
#include "ui/background/picture_paths.h"
#include "ui/icon.xpm"
#include "ui/report/app_title.h"
#include "ui/report/error_box.h"
#include "ui/report/startup_timeline.h"
#include "ui/window/calculator_window.h"

int main(int argc, char** argv) {
  // --version and --help need no display, no file and no lock.
  if (const std::optional<int> answered = AnswerCommandLine(argc, argv)) return *answered;
  StartupMark("main");
  // One malloc arena for every thread: the helper threads' leftovers (the
  // font configuration's parsing) would otherwise stay in arenas of their
  // own that nothing else reuses, and Qt's threads allocate little.
  mallopt(M_ARENA_MAX, 1);
  FontConfigWarmUp fontConfig;
  startup::IgnoreBadScaleFactor();
  std::unique_ptr<Application> application;
  {
    startup::Guard guard;
    application = std::make_unique<Application>(argc, argv);
  }
  StartupMark("application object");
  Application& app = *application;
  // Decided once, at start: beside the executable or in the user's data folder.
  SavedBackgroundDir();

  // Looking for another copy and taking the lock are one atomic step. Taken
  // only once the display is known to work, so a start that cannot show
  // anything leaves no trace.
  InstanceLock lock;
  if (!lock.Failure().empty()) {
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, lock.Failure().data(), lock.Failure().size());
  }

  // Built from the compiled-in image: loading it by name would first load
  // every image-format plugin.
  app.setWindowIcon(QIcon(QPixmap(rumoka_icon)));
  // The installed desktop entry's name: Wayland shells take the window's app
  // id from it to find the entry's icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral(RUMOKA_APP_ID));
  UseJapaneseFont(app);
  InstallQtTranslations(app);
  InstallProgramTranslations(app);
  // Before any text is shown or measured.
  fontConfig.Join();
  StartupMark("lock, icon, font, translations");

  if (lock.HeldElsewhere()) {
    // The caption is still the one made from the executable's name.
    ShowAlreadyRunning(ApplicationTitle());
    return 0;
  }

  // From here on a logout, kill or Ctrl+C closes the window as its close box
  // does. Not before: the refused copy's box has no window to close, and a
  // signal ends it at once as it always did.
  SessionEnd sessionEnd;
  std::unique_ptr<CalculatorWindow> form;
  // The placement's and the background's saves report through the hook.
  bool saveFailed = false;
  try {
    SetApplicationTitle(ProgramTitle());
    // Read on another core while the window is built.
    auto startupPicture = std::make_unique<StartupPictureReader>();
    form = std::make_unique<CalculatorWindow>();
    form->StartupPicture = std::move(startupPicture);
    StartupMark("window built");
    form->ReportFailureHook = [&saveFailed](std::exception_ptr failure) {
      saveFailed = true;
      ShowException(failure);
    };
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
    form.reset();  // WindowDestroy saves the background; its failure is shown by the hook
  }
  // After an ordinary close the box has told the user; after a signal's
  // only standard error did, and whoever sent the signal learns it here.
  return saveFailed && ReportingToStandardError() ? 1 : 0;
}
