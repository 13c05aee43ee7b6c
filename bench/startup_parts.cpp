// The bare window plus, one by one, the start-up steps of the calculator
// whose cost is in question, so that each can be timed in isolation with
// mapwait (see startup_costs.sh). Arguments, any combination:
//   text          a label in the calculator's Japanese font (font database)
//   icon=PATH     window icon loaded from an XPM file by path, as from a
//                 resource (the image reader probes every format plugin)
//   iconxpm       the same icon from the XPM data compiled in (no plugins)
//   colordialog   a non-native QColorDialog built with the window
#include <QApplication>
#include <QColorDialog>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <cstring>

#include "ui/icon.xpm"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(380, 296);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "text")) {
      QFont font = QApplication::font();
      font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), font.family()});
      app.setFont(font);
      auto* label = new QLabel(QStringLiteral("るもか電卓 0123456789"), &window);
      label->adjustSize();
    } else if (!std::strncmp(arg, "icon=", 5)) {
      app.setWindowIcon(QIcon(QString::fromLocal8Bit(arg + 5)));
    } else if (!std::strcmp(arg, "iconxpm")) {
      app.setWindowIcon(QIcon(QPixmap(rumoka_icon)));
    } else if (!std::strcmp(arg, "colordialog")) {
      auto* dialog = new QColorDialog(&window);
      dialog->setOptions(QColorDialog::DontUseNativeDialog);
      dialog->setModal(true);
    }
  }
  window.show();
  return app.exec();
}
