/*
 * Reads the selected picture on a worker thread and shows the result on the window's thread.
 * ShowFile starts LoadPreview through std::async, the worker posts its PreviewResult back as a
 * queued call, and Show stores it in preview_, from which the pane, the caption, the button and
 * the enlarged window all draw. The worker shares only the cancel flag with the window's thread,
 * so preview_ needs no lock. Each selection has a number, and a result whose number is no longer
 * current is thrown away.
 */
#include "ui/background/picture_preview.h"

#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <system_error>

#include "base/errors.h"
#include "picture/bmp.h"
#include "picture/byte_source.h"
#include "picture/jpeg.h"
#include "picture/picture_kind.h"
#include "ui/background/background_image.h"
#include "ui/background/file_io.h"

namespace {

constexpr int kWindowMargin = 5;

// The picture stretched over the whole widget.
class StretchedPicture : public QWidget {
 public:
  // Keeps its own QImage (the pixels are shared, not copied): the modal window runs an event loop,
  // in which a late result may replace the pane's preview_.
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
// scaled down with its aspect kept; "(なし)" when there is none, over the
// refusal's message when there is one.
class PreviewArea : public QFrame {
 public:
  explicit PreviewArea(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(150, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // Keeps the address, not a copy, so the result must stay at that address while the pane can
  // paint.
  void SetPreview(const PreviewResult* preview) {
    preview_ = preview;
    update();
  }
  std::function<void()> onDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect box = contentsRect();
    if (preview_ == nullptr || preview_->background.isNull()) {
      painter.drawText(box, Qt::AlignCenter, QStringLiteral("(なし)"));
      if (preview_ != nullptr && !preview_->refusal.isEmpty()) {
        // Starts one text line below the middle, clear of the centred text: in a box 140 high with
        // a 16 pixel font, 70 + 16 = 86 below its top.
        const QRect below = box.adjusted(4, box.height() / 2 + fontMetrics().height(), -4, -4);
        painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, preview_->refusal);
      }
      return;
    }
    // The background LOAD would draw, shown in the picture's own shape.
    QSize size = preview_->size.isValid() ? preview_->size : preview_->background.size();
    // Only shrinks: in a 300x200 box a 600x300 picture becomes 300x150, while a 40x30 one stays
    // 40x30.
    if (size.width() > box.width() || size.height() > box.height())
      size.scale(box.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(box.center());
    painter.drawImage(target, preview_->background);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (onDoubleClick) onDoubleClick();
    event->accept();
  }

 private:
  const PreviewResult* preview_ = nullptr;
};

namespace {

// The raster's rows lie end to end, while QImage decides where its own rows start, hence scanLine
// for each. Format_RGB32 expects the top byte set, so 0x00123456 is stored as 0xFF123456.
QImage ImageOf(const Raster& raster) {
  QImage image(raster.width, raster.height, QImage::Format_RGB32);
  if (image.isNull()) ThrowOutOfMemory();
  for (int y = 0; y < raster.height; ++y) {
    auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const std::uint32_t* from = raster.pixels.data() + std::size_t(y) * raster.width;
    for (int x = 0; x < raster.width; ++x) to[x] = from[x] | 0xFF000000u;
  }
  return image;
}

}  // namespace

// Runs on the worker, so it touches no widget and turns the program's exceptions and a failed
// allocation into refusal text. Only the JPEG drawing is handed cancel; a BMP is read to its end,
// and the selection number then discards it.
PreviewResult LoadPreview(const QByteArray& path, int depth, const std::atomic<bool>& cancel) {
  PreviewResult preview;
  try {
    const PictureKind kind = KindByExtension(path.toStdString());
    if (kind == PictureKind::pkNone) return preview;
    std::optional<UniqueFd> file = picture_io::OpenRegularFile(path);
    if (!file) return preview;
    Raster drawn(depth);
    if (kind == PictureKind::pkBitmap) {
      FileSource source(file->Get());
      BmpSize size;
      DrawBmp(source, drawn, &size);
      // Zero bytes: LOAD would draw nothing.
      if (size.width == 0) return preview;
      preview.size = QSize(size.width, size.height);
    } else {
      std::optional<JpegPicture> picture;
      try {
        picture = JpegPicture::LoadFile(file->Get());
      } catch (const JpegDecodeError&) {
        return preview;  // LOAD passes it over without a message
      }
      if (!picture->Draw(drawn, file->Get(), JpegMemoryLimit(), &cancel)) return preview;
      preview.size = QSize(picture->Width(), picture->Height());
    }
    preview.background = ImageOf(drawn);
  } catch (const Exception& failure) {
    // ImageOf can throw after size was set, so the result starts afresh and a refusal never comes
    // with a size.
    preview = PreviewResult{};
    preview.refusal = QString::fromStdString(failure.Message());
  } catch (const std::bad_alloc&) {
    preview = PreviewResult{};
    preview.refusal = QString::fromUtf8(msg::kOutOfMemory.data(), qsizetype(msg::kOutOfMemory.size()));
  }
  return preview;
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
  // Given once: Show assigns into this same member, so the pointer stays good and a repaint is
  // enough.
  area_->SetPreview(&preview_);
  connect(button_, &QToolButton::clicked, this, &PicturePreview::OpenPreviewWindow);

  auto* top = new QHBoxLayout;
  top->addWidget(caption_, 1);
  top->addWidget(button_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addLayout(top);
  column->addWidget(area_, 1);
  // Sets the caption and disables the button by way of the empty selection, so it must follow the
  // creation of all three child widgets.
  ShowFile(QString());
}

PicturePreview::~PicturePreview() {
  // All are cancelled before the first wait, so they wind down together. The wait is needed
  // because a worker still uses this object to post its result.
  for (Reading& read : reads_) read.cancel->store(true);
  for (Reading& read : reads_) read.done.wait();
}

void PicturePreview::ShowFile(const QString& path) {
  // Cancelling cannot recall a result already queued: one posted for selection 4 arrives when
  // selection_ is 5 and is ignored.
  const unsigned selection = ++selection_;
  // Older readings are cancelled, and those that are over let go.
  for (Reading& read : reads_) read.cancel->store(true);
  // The future of std::async blocks in its destructor until the task ends, so erasing an
  // unfinished reading would freeze the window. The zero timeout only polls.
  std::erase_if(reads_, [](const Reading& read) {
    return read.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  Show(PreviewResult{});
  if (path.isEmpty()) {
    emit Shown();
    return;
  }
  // Shared by the Reading and the worker's lambda, so the flag lives as long as either needs it.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  const QByteArray native = QFile::encodeName(path);
  const int depth = DisplayDepth();
  const auto read = [this, selection, native, depth, cancel] {
    PreviewResult preview = LoadPreview(native, depth, *cancel);
    // Delivered on the window's thread; dropped with this object if it goes first.
    QMetaObject::invokeMethod(
        this,
        [this, selection, preview = std::move(preview)]() mutable {
          if (selection != selection_) return;
          Show(std::move(preview));
          emit Shown();
        },
        Qt::QueuedConnection);
  };
  try {
    // With std::launch::async the task cannot be deferred; a deferred one would never report ready
    // to the poll above.
    reads_.push_back({cancel, std::async(std::launch::async, read)});
  } catch (const std::system_error&) {
    read();  // no thread to be had: here, then
  }
}

void PicturePreview::Show(PreviewResult preview) {
  preview_ = std::move(preview);
  if (preview_.background.isNull()) {
    caption_->setText(QStringLiteral("画像:"));
  } else {
    caption_->setText(QStringLiteral(" (%1x%2)").arg(preview_.size.width()).arg(preview_.size.height()));
  }
  button_->setEnabled(!preview_.background.isNull());
  area_->update();
}

QString PicturePreview::CaptionText() const { return caption_->text(); }

bool PicturePreview::PreviewButtonEnabled() const { return button_->isEnabled(); }

void PicturePreview::OpenPreviewWindow() {
  // A double click gets here even while the button is disabled.
  if (preview_.background.isNull()) return;
  QDialog window(this, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  window.setWindowTitle(QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"));
  window.setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->addWidget(new StretchedPicture(preview_.background, &window));

  QSize size = preview_.size + QSize(2 * kWindowMargin, 2 * kWindowMargin);
  QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    // A picture larger than the screen is shown shrunk to it.
    const QRect available = screen->availableGeometry();
    // Each side is limited by itself, so the shape may change: a 3000x500 picture asks for
    // 3010x510 and gets 1920x510 on a 1920x1080 area.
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
