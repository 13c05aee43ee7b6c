// A drag source for the whole-program tests: a small frameless window in a
// solid colour that starts dragging the file named on its command line as
// soon as the left button goes down in it, the way a file manager drags a
// file. It ends once the drag is over: with exit code 0 when the file was
// dropped with the copy action, 1 when the drag was refused or cancelled.
//
//   drag_source FILE [COLOUR]     COLOUR as #rrggbb, magenta unless given
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
 public:
  DragSource(const QString& path, const QColor& colour)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), path_(path), colour_(colour) {
    setWindowTitle(QStringLiteral("drag source"));
    setFixedSize(48, 48);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || dragging_) return;
    dragging_ = true;
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path_)});
    // A visible drag picture of its own, so the compositor shows what moves.
    QPixmap picture(16, 16);
    picture.fill(colour_);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
    std::printf("drag_source: %s\n", action == Qt::CopyAction ? "dropped" : "not dropped");
    std::fflush(stdout);
    // The drop's target fetches the data from this process after the drag
    // has ended (on X11 through the selection), so it stays a while.
    QTimer::singleShot(1000, qApp, [action] { QApplication::exit(action == Qt::CopyAction ? 0 : 1); });
  }

 private:
  QString path_;
  QColor colour_;
  bool dragging_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 2 || args.size() > 3) {
    std::fprintf(stderr, "usage: drag_source FILE [#rrggbb]\n");
    return 2;
  }
  const QColor colour(args.size() == 3 ? args[2] : QStringLiteral("#ff00ff"));
  if (!colour.isValid()) {
    std::fprintf(stderr, "drag_source: not a colour: %s\n", qPrintable(args[2]));
    return 2;
  }
  DragSource window(QFileInfo(args[1]).absoluteFilePath(), colour);
  window.show();
  return app.exec();
}
