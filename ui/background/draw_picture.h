// Drawing a BMP or JPEG file stretched over the background. Decoding itself
// lives in picture/; these open the file (file_io.h) and hand the result to
// the background control. They run in the user-interface thread, but for
// ReadBitmapFile, and report failures by throwing the program's exceptions
// (base/errors.h).
#pragma once

#include <QString>
#include <optional>

#include "picture/raster.h"
#include "ui/background/background_image.h"

// Draw the file at path, read as BMP (whatever its name), stretched over the
// whole background. Nothing happens when no regular file exists at path. On
// failure nothing is drawn and a BMP that fails does not create the bitmap.
void DrawBitmapFile(const QString& path, BackgroundImage& image);
// The same for a JPEG file. A file whose JPEG header cannot be parsed draws
// nothing, silently; the white bitmap is created in any case once the file
// was opened; decoding errors throw JpegDecodeError.
void DrawJpegFile(const QString& path, BackgroundImage& image);
// The extension test: ".bmp" or ".jpg" in any letter case picks the drawing
// operation; any other name is passed over without a message.
void DrawPictureFile(const QString& path, BackgroundImage& image);

// What DrawBitmapFile draws into an image without a bitmap, as a raster of
// its own at depth; nothing when no regular file exists at path. Touches no
// widget, so it may run on another thread.
std::optional<Raster> ReadBitmapFile(const QString& path, int depth);
