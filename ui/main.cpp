// The program's entry: one copy at a time, the application title, the main
// window and its event loop. Every path ends with exit code 0.

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <memory>

#include "ui/application.h"
#include "ui/error_box.h"
#include "ui/form5.h"
#include "ui/instance_lock.h"
#include "ui/icon.xpm"

namespace {

// Japanese texts (the title, message boxes) need a font that has their
// glyphs; the window's own controls name their fonts themselves.
void UseJapaneseFont(QApplication& app) {
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), font.family()});
  app.setFont(font);
}

}  // namespace

int main(int argc, char** argv) {
  // Looking for another copy and taking the lock are one atomic step.
  TInstanceLock lock;

  TApplication app(argc, argv);
  // Built from the compiled-in image: loading it by name would first load
  // every image-format plugin.
  app.setWindowIcon(QIcon(QPixmap(rumoka_icon)));
  UseJapaneseFont(app);
  InstallQtTranslations(app);

  if (lock.HeldElsewhere()) {
    // The caption is still the one made from the executable's name.
    ShowAlreadyRunning(TApplication::Title());
    return 0;
  }

  std::unique_ptr<TForm5> form;
  try {
    TApplication::SetTitle(QStringLiteral("るもか電卓"));
    form = std::make_unique<TForm5>();
    form->ReportFailureHook = ShowException;
    form->show();
    app.exec();
  } catch (...) {
    ShowException(std::current_exception());
  }

  // Only marks the end of the loop: the lock stays until the process has
  // ended, so a copy started while this one closes is refused too.
  lock.Release();

  if (form) {
    form->hide();
    form.reset();  // FormDestroy saves the background; its failure is shown by the hook
  }
  return 0;
}
