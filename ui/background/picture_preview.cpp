#include "ui/background/picture_preview.h"

#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "ui/background/file_io.h"

namespace {

constexpr qint64 kMaxPreviewPixels = 64LL * 1024 * 1024;
constexpr int kWindowMargin = 5;

// The picture stretched over the whole widget.
class StretchedPicture : public QWidget {
 public:
  StretchedPicture(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture_);
  }

 private:
  QImage picture_;
};

}  // namespace

// The sunken pane: the picture centred at its own size when it fits, else
// scaled down with its aspect kept; "(なし)" when there is none.
class PreviewArea : public QFrame {
 public:
  explicit PreviewArea(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(150, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  void SetPicture(const QImage* picture) {
    picture_ = picture;
    update();
  }
  std::function<void()> onDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect box = contentsRect();
    if (picture_ == nullptr || picture_->isNull()) {
      painter.drawText(box, Qt::AlignCenter, QStringLiteral("(なし)"));
      return;
    }
    QSize size = picture_->size();
    if (size.width() > box.width() || size.height() > box.height()) {
      size.scale(box.size(), Qt::KeepAspectRatio);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    QRect target(QPoint(0, 0), size);
    target.moveCenter(box.center());
    painter.drawImage(target, *picture_);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (onDoubleClick) onDoubleClick();
    event->accept();
  }

 private:
  const QImage* picture_ = nullptr;
};

QImage LoadPreviewImage(const QString& path) {
  try {
    std::optional<UniqueFd> fd = picture_io::OpenRegularFile(path);
    if (!fd) return {};
    QFile file;
    if (!file.open(fd->Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return {};
    fd->Release();
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPreviewPixels) {
      return {};
    }
    QImage picture;
    if (!reader.read(&picture)) return {};
    return picture;
  } catch (...) {
    // A preview never reports: the chosen file is tested when it is drawn.
    return {};
  }
}

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picturePreview"));
  caption_ = new QLabel(this);
  button_ = new QToolButton(this);
  button_->setToolTip(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"));
  button_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  button_->setAutoRaise(true);
  area_ = new PreviewArea(this);
  area_->onDoubleClick = [this] { OpenPreviewWindow(); };
  connect(button_, &QToolButton::clicked, this, &PicturePreview::OpenPreviewWindow);

  auto* top = new QHBoxLayout;
  top->addWidget(caption_, 1);
  top->addWidget(button_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addLayout(top);
  column->addWidget(area_, 1);
  ShowFile(QString());
}

void PicturePreview::ShowFile(const QString& path) {
  picture_ = path.isEmpty() ? QImage() : LoadPreviewImage(path);
  if (picture_.isNull()) {
    caption_->setText(QStringLiteral("画像:"));
  } else {
    caption_->setText(QStringLiteral(" (%1x%2)").arg(picture_.width()).arg(picture_.height()));
  }
  button_->setEnabled(!picture_.isNull());
  area_->SetPicture(&picture_);
}

QString PicturePreview::CaptionText() const { return caption_->text(); }

bool PicturePreview::PreviewButtonEnabled() const { return button_->isEnabled(); }

void PicturePreview::OpenPreviewWindow() {
  if (picture_.isNull()) return;
  QDialog window(this, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  window.setWindowTitle(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"));
  window.setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->addWidget(new StretchedPicture(picture_, &window));

  QSize size = picture_.size() + QSize(2 * kWindowMargin, 2 * kWindowMargin);
  QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    // A picture larger than the screen is shown shrunk to it.
    const QRect available = screen->availableGeometry();
    size = size.boundedTo(available.size());
    window.resize(size);
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(available.center());
    window.move(frame.topLeft());
  } else {
    window.resize(size);
  }
  window.exec();  // Esc closes it
}
