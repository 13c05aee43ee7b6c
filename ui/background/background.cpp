#include "ui/background/background.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "base/errors.h"
#include "picture/bmp.h"
#include "picture/byte_source.h"
#include "picture/picture_kind.h"
#include "ui/accessibility/accessibility.h"
#include "ui/background/file_io.h"

using picture_io::OpenRegularFile;

namespace {

// A depth the raster can hold: 15 counts as 16, 30 as 32, anything with a
// palette as 8.
int RasterDepth(int screenDepth) {
  if (screenDepth <= 8) return 8;
  if (screenDepth <= 16) return 16;
  if (screenDepth <= 24) return 24;
  return 32;
}

bool IsRegularFile(const QByteArray& path) {
  struct stat st {};
  return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray JoinPath(const QByteArray& dir, const char* name) {
  return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

}  // namespace

int DisplayDepth() {
  // Decided once, but only once there is a screen to ask.
  static int decided = 0;
  if (decided == 0) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) decided = RasterDepth(screen->depth());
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
std::optional<Raster> ReadBitmapFile(const QByteArray& path, int depth) {
  std::optional<picture_io::UniqueFd> file = OpenRegularFile(path);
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

std::optional<Raster> ReadStartupPicture(const QByteArray& savedDir, const QByteArray& defaultDir,
                                         int depth) {
  const QByteArray saved = SavedBackgroundPath(savedDir);
  return ReadBitmapFile(IsRegularFile(saved) ? saved : DefaultPicturePath(defaultDir), depth);
}

// What a drawing works on away from the widgets: a copy of the background
// bitmap (none until there is one) and of JpegImage's picture. The drawing
// changes the copies; the window's thread then takes them over.
struct TDrawing {
  std::optional<Raster> bitmap;
  JpegHolder holder;
  int depth = 24;
  // The white bitmap, made at the first use as BackgroundImage::Canvas makes it.
  Raster& Canvas() {
    if (!bitmap) {
      try {
        bitmap.emplace(depth);
      } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
      }
    }
    return *bitmap;
  }
};

void DrawBitmapInto(const QByteArray& path, TDrawing& drawing) {
  // A file that fails must not create the background: it is read into a
  // raster of its own first.
  if (!drawing.bitmap) {
    drawing.bitmap = ReadBitmapFile(path, drawing.depth);
    return;
  }
  std::optional<picture_io::UniqueFd> file = OpenRegularFile(path);
  if (!file) return;
  try {
    // The reader leaves its target as it was when the file fails.
    FileSource source(file->Get());
    DrawBmp(source, *drawing.bitmap);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

// False when cancelled.
bool DrawJpegInto(const QByteArray& path, TDrawing& drawing, const std::atomic<bool>& cancel) {
  std::optional<picture_io::UniqueFd> file = OpenRegularFile(path);
  if (!file) return true;
  try {
    // Only the header is read here; drawing streams the file again, so the
    // file's bytes are never held in memory.
    try {
      drawing.holder.Set(JpegPicture::LoadFile(file->Get()));
    } catch (const JpegDecodeError&) {
      // A header that cannot be parsed is passed over without a message.
      drawing.holder.Clear();
    }
    // Taken first: even a picture that then fails brings the background into
    // being. Draw itself leaves the canvas as it was when it fails.
    Raster& canvas = drawing.Canvas();
    if (const JpegPicture* picture = drawing.holder.Picture())
      return picture->Draw(canvas, file->Get(), JpegMemoryLimit(), &cancel);
    return true;
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

// Runs work on a thread of its own while this thread goes on handling its
// events: a picture that takes long (a large or hostile file) must neither
// freeze the window nor hold up a close that a signal asks for. The work is
// cancelled when the event loop ends meanwhile (QCoreApplication::exit
// ends every nested loop too) or a newer drawing starts; false then, and
// the work's results are to be dropped.
bool RunBesideEvents(const std::function<bool(const std::atomic<bool>& cancel)>& work) {
  // The drawing that runs now, if any; only this thread touches it.
  static std::atomic<bool>* current = nullptr;
  std::atomic<bool> cancel{false};
  if (current != nullptr) current->store(true);
  std::atomic<bool>* const outer = std::exchange(current, &cancel);
  struct Restore {
    std::atomic<bool>* outer;
    ~Restore() { current = outer; }
  } restore{outer};

  QEventLoop loop;
  std::atomic<bool> done{false};
  bool completed = false;
  std::exception_ptr failure;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        completed = work(cancel);
      } catch (...) {
        failure = std::current_exception();
      }
      done.store(true);
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // No thread to be had: here, then.
    return work(cancel) && !cancel.load();
  }
  if (!done.load()) loop.exec();
  // Still running: the event loop is ending.
  if (!done.load()) cancel.store(true);
  worker.join();
  if (cancel.load()) return false;
  if (failure) std::rethrow_exception(failure);
  return completed;
}

// The copies a drawing starts from, and their taking over by the widgets.
TDrawing DrawingOf(const BackgroundImage& image, const JpegHolder* holder) {
  TDrawing drawing;
  drawing.depth = DisplayDepth();
  try {
    if (image.HasBitmap()) drawing.bitmap = *image.Bitmap();
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  if (holder != nullptr) drawing.holder = *holder;
  return drawing;
}

void TakeOver(TDrawing& drawing, BackgroundImage& image, JpegHolder* holder) {
  if (holder != nullptr) *holder = std::move(drawing.holder);
  if (drawing.bitmap) image.Adopt(std::move(*drawing.bitmap));
}

// One drawing of a file by draw, off this thread; what it changed is taken
// over even when it then failed, as a drawing into the widgets would have
// left it.
void DrawBeside(BackgroundImage& image, JpegHolder* holder,
                const std::function<bool(TDrawing&, const std::atomic<bool>&)>& draw) {
  TDrawing drawing = DrawingOf(image, holder);
  std::exception_ptr failure;
  const bool completed = RunBesideEvents([&](const std::atomic<bool>& cancel) {
    try {
      return draw(drawing, cancel);
    } catch (...) {
      failure = std::current_exception();
      return true;
    }
  });
  if (!completed) return;
  TakeOver(drawing, image, holder);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void DrawBitmapFile(const QByteArray& path, BackgroundImage& image) {
  DrawBeside(image, nullptr, [&](TDrawing& drawing, const std::atomic<bool>&) {
    DrawBitmapInto(path, drawing);
    return true;
  });
}

void DrawJpegFile(const QByteArray& path, BackgroundImage& image, JpegHolder& holder) {
  DrawBeside(image, &holder, [&](TDrawing& drawing, const std::atomic<bool>& cancel) {
    return DrawJpegInto(path, drawing, cancel);
  });
}

void DrawPictureFile(const QByteArray& path, BackgroundImage& image, JpegHolder& holder) {
  switch (KindByExtension(path.toStdString())) {
    case PictureKind::pkBitmap: DrawBitmapFile(path, image); break;
    case PictureKind::pkJpeg: DrawJpegFile(path, image, holder); break;
    case PictureKind::pkNone: break;
  }
}

void DrawBitmapFile(const QString& path, BackgroundImage& image) {
  DrawBitmapFile(QFile::encodeName(path), image);
}

void DrawJpegFile(const QString& path, BackgroundImage& image, JpegHolder& holder) {
  DrawJpegFile(QFile::encodeName(path), image, holder);
}

void DrawPictureFile(const QString& path, BackgroundImage& image, JpegHolder& holder) {
  DrawPictureFile(QFile::encodeName(path), image, holder);
}

QByteArray UserDataDir() {
  const std::filesystem::path base = DataHome();
  return base.empty() ? QByteArray() : JoinPath(QByteArray(base.c_str()), "rumoka-calc");
}

QByteArray ChooseSavedBackgroundDir(const QByteArray& exeDir, const QByteArray& userDir) {
  if (userDir.isEmpty()) return exeDir;
  // Where group or others may write, another user could plant the saved
  // file's name as a link to one of ours for the close to replace.
  struct stat st {};
  const bool own = !exeDir.isEmpty() && ::stat(exeDir.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                   st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
                   ::faccessat(AT_FDCWD, exeDir.constData(), W_OK | X_OK, AT_EACCESS) == 0;
  return own ? exeDir : userDir;
}

QByteArray SavedBackgroundDir() {
  static const QByteArray decided = ChooseSavedBackgroundDir(ExecutableDir(), UserDataDir());
  return decided;
}

QByteArray SavedBackgroundPath(const QByteArray& dir) { return JoinPath(dir, "QOBAGRP.bmp"); }

QByteArray DefaultPicturePath(const QByteArray& dir) { return JoinPath(dir, "QOBAG01.bmp"); }

void DrawStartupPicture(BackgroundImage& image, const QByteArray& savedDir, const QByteArray& defaultDir) {
  // Here, before the event loop runs: one of the program's own files.
  const QByteArray saved = SavedBackgroundPath(savedDir);
  TDrawing drawing = DrawingOf(image, nullptr);
  DrawBitmapInto(IsRegularFile(saved) ? saved : DefaultPicturePath(defaultDir), drawing);
  TakeOver(drawing, image, nullptr);
}

void DrawStartupPicture(BackgroundImage& image, const QByteArray& dir) {
  DrawStartupPicture(image, dir, dir);
}

void DrawStartupPicture(BackgroundImage& image) {
  DrawStartupPicture(image, SavedBackgroundDir(), ExecutableDir());
}

StartupPictureReader::StartupPictureReader() : StartupPictureReader(SavedBackgroundDir(), ExecutableDir()) {}

StartupPictureReader::StartupPictureReader(const QByteArray& savedDir, const QByteArray& defaultDir)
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

std::optional<QByteArray> FirstDroppedPath(const QMimeData& data) {
  // Only the first item counts: when it is no local file, nothing is taken,
  // whatever the items after it are.
  const QList<QUrl> urls = data.urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
  const QUrl& url = urls.front();
  // The bytes the URL's percent-encoding carries, decoded by no character
  // set: toLocalFile would take them as UTF-8 and lose any other name.
  QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!url.host().isEmpty()) path = "//" + url.host(QUrl::FullyEncoded).toLatin1() + path;
  if (path.isEmpty()) return std::nullopt;
  return path;
}
