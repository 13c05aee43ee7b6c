#include "ui/background/draw_picture.h"

#include <new>

#include "base/errors.h"
#include "picture/bmp.h"
#include "picture/byte_source.h"
#include "picture/jpeg.h"
#include "picture/picture_kind.h"
#include "ui/background/file_io.h"

using picture_io::OpenRegularFile;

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
