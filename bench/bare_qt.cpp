// The floor for any Qt Widgets program: one empty window of the calculator's
// client size, shown, with nothing else loaded.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(380, 296);
  window.show();
  return app.exec();
}
