// The floor for a Qt program that shows text: a window of the calculator's
// size with one line in each of the calculator's two fonts, the Japanese
// title font and the Latin key font. Everything a first frame with text
// costs (fontconfig, Qt's font database, two font files, glyph rendering)
// and nothing else. In the timeline build it prints the same time marks as
// the calculator (bench/startup_timeline.sh).
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "ui/report/startup_timeline.h"

namespace {

class Window : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (painted_) return;
    painted_ = true;
    StartupMark("first paint begins");
    QTimer::singleShot(0, [] { StartupMark("first frame flushed"); });
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  StartupMark("main");
  QApplication app(argc, argv);
  StartupMark("application object");
  Window window;
  // The calculator's outer size: its client area, title strip and border.
  window.resize(384, 322);

  QFont title = QApplication::font();
  title.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), title.family()});
  title.setBold(true);
  auto* titleLine = new QLabel(QStringLiteral("るもか電卓"), &window);
  titleLine->setFont(title);
  titleLine->move(24, 4);
  titleLine->adjustSize();

  QFont keys(QStringLiteral("Liberation Sans"));
  keys.setBold(true);
  keys.setPixelSize(27);
  auto* keyLine = new QLabel(QStringLiteral("0123456789 AC BS +/-"), &window);
  keyLine->setFont(keys);
  keyLine->move(16, 120);
  keyLine->adjustSize();
  StartupMark("window built");

  window.show();
  StartupMark("shown");
  return app.exec();
}
