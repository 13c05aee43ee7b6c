#include "ui/background/draw_picture.h"

#include <QEventLoop>
#include <QFile>
#include <atomic>
#include <exception>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "base/errors.h"
#include "picture/bmp.h"
#include "picture/byte_source.h"
#include "picture/jpeg.h"
#include "picture/picture_kind.h"
#include "ui/background/file_io.h"

using picture_io::OpenRegularFile;

std::optional<Raster> ReadBitmapFile(const QByteArray& path, int depth) {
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

namespace {

// What a drawing works on away from the widgets: a copy of the background
// bitmap (none until there is one). The drawing changes the copy; the
// window's thread then takes it over.
struct Drawing {
  std::optional<Raster> bitmap;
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

void DrawBitmapInto(const QByteArray& path, Drawing& drawing) {
  // A file that fails must not create the background: it is read into a
  // raster of its own first.
  if (!drawing.bitmap) {
    drawing.bitmap = ReadBitmapFile(path, drawing.depth);
    return;
  }
  std::optional<UniqueFd> file = OpenRegularFile(path);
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
bool DrawJpegInto(const QByteArray& path, Drawing& drawing, const std::atomic<bool>& cancel) {
  std::optional<UniqueFd> file = OpenRegularFile(path);
  if (!file) return true;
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
    Raster& canvas = drawing.Canvas();
    if (picture) return picture->Draw(canvas, file->Get(), JpegMemoryLimit(), &cancel);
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

// The copy a drawing starts from, and its taking over by the widget.
Drawing DrawingOf(const BackgroundImage& image) {
  Drawing drawing;
  drawing.depth = DisplayDepth();
  try {
    if (image.HasBitmap()) drawing.bitmap = *image.Bitmap();
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  return drawing;
}

void TakeOver(Drawing& drawing, BackgroundImage& image) {
  if (drawing.bitmap) image.Adopt(std::move(*drawing.bitmap));
}

// One drawing of a file by draw, off this thread; what it changed is taken
// over even when it then failed, as a drawing into the widget would have
// left it.
void DrawBeside(BackgroundImage& image, const std::function<bool(Drawing&, const std::atomic<bool>&)>& draw) {
  Drawing drawing = DrawingOf(image);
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
  TakeOver(drawing, image);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void DrawBitmapFile(const QByteArray& path, BackgroundImage& image) {
  DrawBeside(image, [&](Drawing& drawing, const std::atomic<bool>&) {
    DrawBitmapInto(path, drawing);
    return true;
  });
}

void DrawJpegFile(const QByteArray& path, BackgroundImage& image) {
  DrawBeside(image, [&](Drawing& drawing, const std::atomic<bool>& cancel) {
    return DrawJpegInto(path, drawing, cancel);
  });
}

void DrawPictureFile(const QByteArray& path, BackgroundImage& image) {
  switch (KindByExtension(path.toStdString())) {
    case PictureKind::pkBitmap: DrawBitmapFile(path, image); break;
    case PictureKind::pkJpeg: DrawJpegFile(path, image); break;
    case PictureKind::pkNone: break;
  }
}

void DrawBitmapFile(const QString& path, BackgroundImage& image) {
  DrawBitmapFile(QFile::encodeName(path), image);
}

void DrawJpegFile(const QString& path, BackgroundImage& image) {
  DrawJpegFile(QFile::encodeName(path), image);
}

void DrawPictureFile(const QString& path, BackgroundImage& image) {
  DrawPictureFile(QFile::encodeName(path), image);
}

void DrawBitmapFileHere(const QByteArray& path, BackgroundImage& image) {
  Drawing drawing = DrawingOf(image);
  DrawBitmapInto(path, drawing);
  TakeOver(drawing, image);
}
