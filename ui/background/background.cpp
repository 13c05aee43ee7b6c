#include "ui/background/background.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "base/errors.h"
#include "picture/bmp.h"
#include "picture/byte_source.h"
#include "picture/picture_kind.h"
#include "ui/accessibility/accessibility.h"
#include "ui/background/file_io.h"

using picture_io::OpenRegularFile;

namespace {

bool IsRegularFile(const QString& path) {
  const std::string native = picture_io::NativePath(path);
  struct stat st {};
  return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

QString JoinPath(const QString& dir, const char* name) {
  return dir.endsWith(u'/') ? dir + QLatin1String(name) : dir + u'/' + QLatin1String(name);
}

}  // namespace

int DisplayDepth() {
  // Decided once, but only once there is a screen to ask.
  static int decided = 0;
  if (decided == 0) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) decided = NormalisedDepth(screen->depth());
    }
    if (decided == 0) return 24;
  }
  return decided;
}

BackgroundImage::BackgroundImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  SetAccessibleRole(this, QAccessible::Graphic);
  setFixedSize(kBackgroundWidth, kBackgroundHeight);
  // Beneath every key and display of the window.
  if (parent != nullptr) lower();
}

BackgroundImage::~BackgroundImage() = default;

Raster& BackgroundImage::Canvas() {
  if (!bitmap_) {
    try {
      bitmap_ = std::make_unique<Raster>(DisplayDepth());
    } catch (const std::bad_alloc&) {
      ThrowOutOfMemory();
    }
  }
  // Callers draw into the canvas and return to the event loop before the
  // repaint runs, so it shows what they drew.
  update();
  return *bitmap_;
}

void BackgroundImage::Adopt(Raster&& raster) {
  try {
    if (bitmap_) {
      *bitmap_ = std::move(raster);
    } else {
      bitmap_ = std::make_unique<Raster>(std::move(raster));
    }
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  update();
}

void BackgroundImage::paintEvent(QPaintEvent* event) {
  if (!bitmap_) return;
  const Raster& r = *bitmap_;
  if (r.width <= 0 || r.height <= 0 ||
      r.pixels.size() < static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height)) {
    return;
  }
  // Pixels are 0x00RRGGBB, but Qt's RGB32 wants 0xFF in the top byte: on a
  // surface with an alpha channel (Wayland's buffers) a 0 there would leave
  // the picture transparent. Only the rows being repainted are copied, a
  // band at a time: a band is small enough to come from the heap, where a
  // whole copy would be fresh memory for every paint.
  const QRect area = event->rect() & QRect(0, 0, r.width, r.height);
  if (area.isEmpty()) return;
  constexpr int kBandRows = 32;
  QImage band(area.width(), std::min(kBandRows, area.height()), QImage::Format_RGB32);
  QPainter painter(this);
  // Unscaled in logical pixels; at a device pixel ratio of 2 each pixel is
  // doubled rather than smoothed.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
    const int rows = std::min(kBandRows, area.bottom() + 1 - top);
    for (int y = 0; y < rows; ++y) {
      const std::uint32_t* from = r.pixels.data() + static_cast<std::size_t>(top + y) * r.width + area.left();
      auto* to = reinterpret_cast<std::uint32_t*>(band.scanLine(y));
      for (int x = 0; x < area.width(); ++x) to[x] = from[x] | 0xFF000000u;
    }
    painter.drawImage(QPoint(area.left(), top), band, QRect(0, 0, area.width(), rows));
  }
}

namespace {

// What DrawBitmapFile draws into an image without a bitmap, as a raster of
// its own; nothing when no regular file exists at path. Touches no widget.
std::optional<Raster> ReadBitmapFile(const QString& path, int depth) {
  std::optional<UniqueFd> file = OpenRegularFile(path);
  if (!file) return std::nullopt;
  try {
    FileSource source(file->Get());
    // The reader hands over the picture's pixels whole: the raster needs
    // none of its own.
    Raster drawn(depth, Raster::NoPixels{});
    DrawBmp(source, drawn);
    // Zero bytes draw nothing: the background then comes into being white.
    if (drawn.pixels.empty()) drawn = Raster(drawn.bitsPerPixel);
    return drawn;
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

std::optional<Raster> ReadStartupPicture(const QString& savedDir, const QString& defaultDir, int depth) {
  const QString saved = SavedBackgroundPath(savedDir);
  return ReadBitmapFile(IsRegularFile(saved) ? saved : DefaultPicturePath(defaultDir), depth);
}

}  // namespace

void DrawBitmapFile(const QString& path, BackgroundImage& image) {
  // A file that fails must not create the background: it is read into a
  // raster of its own first.
  if (!image.HasBitmap()) {
    if (std::optional<Raster> drawn = ReadBitmapFile(path, DisplayDepth())) image.Adopt(std::move(*drawn));
    return;
  }
  std::optional<UniqueFd> file = OpenRegularFile(path);
  if (!file) return;
  try {
    // The reader leaves its target as it was when the file fails.
    FileSource source(file->Get());
    DrawBmp(source, image.Canvas());
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

void DrawJpegFile(const QString& path, BackgroundImage& image) {
  std::optional<UniqueFd> file = OpenRegularFile(path);
  if (!file) return;
  try {
    // Only the header is read here; drawing streams the file again, so the
    // file's bytes are never held in memory.
    std::optional<JpegPicture> picture;
    try {
      picture = JpegPicture::LoadFile(file->Get());
    } catch (const JpegDecodeError&) {
      // A header that cannot be parsed is passed over without a message.
    }
    // Taken first: even a picture that then fails brings the background into
    // being. Draw itself leaves the canvas as it was when it fails.
    Raster& canvas = image.Canvas();
    if (picture) picture->Draw(canvas, file->Get());
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

void DrawPictureFile(const QString& path, BackgroundImage& image) {
  switch (KindByExtension(path.toStdString())) {
    case PictureKind::pkBitmap: DrawBitmapFile(path, image); break;
    case PictureKind::pkJpeg: DrawJpegFile(path, image); break;
    case PictureKind::pkNone: break;
  }
}

QString UserDataDir() {
  const std::filesystem::path base = DataHome();
  return base.empty() ? QString() : JoinPath(QFile::decodeName(base.c_str()), "rumoka-calc");
}

QString ChooseSavedBackgroundDir(const QString& exeDir, const QString& userDir) {
  const std::string native = picture_io::NativePath(exeDir);
  if (userDir.isEmpty() ||
      (!native.empty() && ::faccessat(AT_FDCWD, native.c_str(), W_OK | X_OK, AT_EACCESS) == 0))
    return exeDir;
  return userDir;
}

QString SavedBackgroundDir() {
  static const QString decided = ChooseSavedBackgroundDir(ExecutableDir(), UserDataDir());
  return decided;
}

QString SavedBackgroundPath(const QString& dir) { return JoinPath(dir, "QOBAGRP.bmp"); }

QString DefaultPicturePath(const QString& dir) { return JoinPath(dir, "QOBAG01.bmp"); }

void DrawStartupPicture(BackgroundImage& image, const QString& savedDir, const QString& defaultDir) {
  const QString saved = SavedBackgroundPath(savedDir);
  if (IsRegularFile(saved)) {
    DrawBitmapFile(saved, image);
  } else {
    DrawBitmapFile(DefaultPicturePath(defaultDir), image);
  }
}

void DrawStartupPicture(BackgroundImage& image, const QString& dir) { DrawStartupPicture(image, dir, dir); }

void DrawStartupPicture(BackgroundImage& image) {
  DrawStartupPicture(image, SavedBackgroundDir(), ExecutableDir());
}

StartupPictureReader::StartupPictureReader() : StartupPictureReader(SavedBackgroundDir(), ExecutableDir()) {}

StartupPictureReader::StartupPictureReader(const QString& savedDir, const QString& defaultDir)
    : saved_dir_(savedDir), default_dir_(defaultDir) {
  const int depth = DisplayDepth();
  try {
    read_ = std::async(std::launch::async, [savedDir, defaultDir, depth] {
      return ReadStartupPicture(savedDir, defaultDir, depth);
    });
  } catch (const std::system_error&) {
    // No thread: DrawInto reads the picture itself.
  }
}

StartupPictureReader::~StartupPictureReader() {
  if (read_.valid()) read_.wait();
}

void StartupPictureReader::DrawInto(BackgroundImage& image) {
  if (!read_.valid()) {
    DrawStartupPicture(image, saved_dir_, default_dir_);
    return;
  }
  // Rethrows what the reading threw.
  if (std::optional<Raster> drawn = read_.get()) image.Adopt(std::move(*drawn));
}

std::optional<QString> FirstDroppedPath(const QMimeData& data) {
  // A path of up to 254 characters arrives whole, a longer one cut.
  constexpr qsizetype kMaxPath = 254;
  // Only the first item counts: when it is no local file, nothing is taken,
  // whatever the items after it are.
  const QList<QUrl> urls = data.urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
  QString path = urls.front().toLocalFile();
  if (path.isEmpty()) return std::nullopt;
  if (path.size() > kMaxPath) {
    qsizetype keep = kMaxPath;
    if (path.at(keep - 1).isHighSurrogate()) --keep;
    path.truncate(keep);
  }
  return path;
}
