// A drag source for the whole-program tests: a small frameless window in a
// solid colour that starts dragging the files named on its command line, in
// their order, as soon as the left button goes down in it, the way a file
// manager drags a selection. It ends once the drag is over: with exit code 0
// when the files were dropped with the copy action, 1 when the drag was
// refused or cancelled.
//
//   drag_source FILE... [COLOUR]     COLOUR as #rrggbb, magenta unless given
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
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
  DragSource(const QList<QUrl>& urls, const QColor& colour)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), urls_(urls), colour_(colour) {
    setWindowTitle(QStringLiteral("drag source"));
    setFixedSize(48, 48);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || dragging_) return;
    dragging_ = true;
    auto* data = new QMimeData;
    data->setUrls(urls_);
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
  QList<QUrl> urls_;
  QColor colour_;
  bool dragging_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The names as bytes, as a file manager has them: they need not be UTF-8.
  QList<QByteArray> args;
  for (int i = 1; i < argc; ++i) args.append(argv[i]);
  const bool coloured = args.size() > 1 && args.last().startsWith('#');
  const QColor colour(coloured ? QString::fromLatin1(args.takeLast()) : QStringLiteral("#ff00ff"));
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: drag_source FILE... [#rrggbb]\n");
    return 2;
  }
  if (!colour.isValid()) {
    std::fprintf(stderr, "drag_source: not a colour\n");
    return 2;
  }
  QList<QUrl> urls;
  for (QByteArray path : args) {
    if (!path.startsWith('/')) path = QFile::encodeName(QDir::currentPath()) + '/' + path;
    urls.append(QUrl::fromEncoded("file://" + path.toPercentEncoding("/")));
  }
  DragSource window(urls, colour);
  window.show();
  return app.exec();
}
