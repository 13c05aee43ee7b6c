// Drawing a BMP or JPEG file stretched over the background. Decoding itself
// lives in picture/; these open the file (file_io.h) and hand the result to
// the background control. They are called in the user-interface thread and
// report failures by throwing the program's exceptions (base/errors.h).
// Paths are the file system's bytes (QByteArray), as a Linux name need not
// be UTF-8; a QString from a dialog is turned into them by QFile::encodeName.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "picture/raster.h"
#include "ui/background/background_image.h"

// Draw the file at path, read as BMP (whatever its name), stretched over the
// whole background. Nothing happens when no regular file exists at path. On
// failure nothing is drawn and a BMP that fails does not create the bitmap.
// The file is decoded on a thread of its own while this thread goes on
// handling its events, so the window repaints and answers a signal. A
// drawing that the end of the event loop (a close, a signal) or a newer
// drawing overtakes stops and changes nothing.
void DrawBitmapFile(const QByteArray& path, BackgroundImage& image);
// The same for a JPEG file. A file whose JPEG header cannot be parsed draws
// nothing, silently; the white bitmap is created in any case once the file
// was opened; decoding errors throw JpegDecodeError.
void DrawJpegFile(const QByteArray& path, BackgroundImage& image);
// The extension test: ".bmp" or ".jpg" in any letter case picks the drawing
// operation; any other name is passed over without a message.
void DrawPictureFile(const QByteArray& path, BackgroundImage& image);
// The same for a name as Qt gives it (a dialog's), through QFile::encodeName.
void DrawBitmapFile(const QString& path, BackgroundImage& image);
void DrawJpegFile(const QString& path, BackgroundImage& image);
void DrawPictureFile(const QString& path, BackgroundImage& image);

// DrawBitmapFile on this thread, handling no events meanwhile: for one of the
// program's own files before the event loop runs (the start-up picture).
void DrawBitmapFileHere(const QByteArray& path, BackgroundImage& image);

// What DrawBitmapFile draws into an image without a bitmap, as a raster of
// its own at depth; nothing when no regular file exists at path. Touches no
// widget, so it may run on another thread.
std::optional<Raster> ReadBitmapFile(const QByteArray& path, int depth);
