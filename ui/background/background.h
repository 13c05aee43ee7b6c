// The window's background picture: the background control (Background) and its
// bitmap, the JPEG holder (JpegImage's picture), drawing BMP and JPEG files into
// the bitmap, the saved and default pictures beside the executable, and
// dropped files. Decoding itself lives in picture/; the save at exit is
// save_background.h, the picture dialog picture_dialog.h.
// Every operation is called in the user-interface thread and reports
// failures by throwing the program's exceptions (base/errors.h). Paths are
// the file system's bytes (QByteArray), as a Linux name need not be UTF-8;
// a QString from a dialog is turned into them by QFile::encodeName.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "picture/jpeg.h"
#include "picture/raster.h"
#include "ui/desktop/folders.h"

class QMimeData;

// Bits per pixel of the primary screen (8, 16, 24 or 32), decided at the
// first call. It sets the background bitmap's depth and so the saved file's.
int DisplayDepth();

// Background: shows the background bitmap unscaled at its top-left corner. The
// bitmap comes into being, white, at the first call of Canvas(); until then
// the control paints nothing and the window's colour shows through.
class BackgroundImage : public QWidget {
  Q_OBJECT

 public:
  explicit BackgroundImage(QWidget* parent = nullptr);
  ~BackgroundImage() override;

  bool HasBitmap() const { return bitmap_ != nullptr; }
  // The drawing canvas: creates the white bitmap if there is none yet and
  // schedules a repaint, so whatever is drawn into it shows.
  Raster& Canvas();
  const Raster* Bitmap() const { return bitmap_.get(); }
  // Takes raster as the bitmap (whole, as drawn) and schedules a repaint.
  void Adopt(Raster&& raster);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<Raster> bitmap_;
};

// JpegImage's picture: the last JPEG loaded by DrawJpegFile, or nothing.
class JpegHolder {
 public:
  bool HasPicture() const { return picture_.has_value(); }
  const JpegPicture* Picture() const { return picture_ ? &*picture_ : nullptr; }
  void Set(JpegPicture picture) { picture_ = std::move(picture); }
  void Clear() { picture_.reset(); }

 private:
  std::optional<JpegPicture> picture_;
};

// Draw the file at path, read as BMP (whatever its name), stretched over the
// whole background. Nothing happens when no regular file exists at path. On
// failure nothing is drawn and a BMP that fails does not create the bitmap.
// The file is decoded on a thread of its own while this thread goes on
// handling its events, so the window repaints and answers a signal. A
// drawing that the end of the event loop (a close, a signal) or a newer
// drawing overtakes stops and changes nothing.
void DrawBitmapFile(const QByteArray& path, BackgroundImage& image);
// The same for a JPEG file. A file whose JPEG header cannot be parsed empties
// the holder silently; the white bitmap is created in any case once the file
// was opened; decoding errors throw JpegDecodeError and keep the holder's picture.
void DrawJpegFile(const QByteArray& path, BackgroundImage& image, JpegHolder& holder);
// The extension test: ".bmp" or ".jpg" in any letter case picks the drawing
// operation; any other name is passed over without a message.
void DrawPictureFile(const QByteArray& path, BackgroundImage& image, JpegHolder& holder);
// The same for a name as Qt gives it (a dialog's), through QFile::encodeName.
void DrawBitmapFile(const QString& path, BackgroundImage& image);
void DrawJpegFile(const QString& path, BackgroundImage& image, JpegHolder& holder);
void DrawPictureFile(const QString& path, BackgroundImage& image, JpegHolder& holder);

// The user's own folder for the saved background: $XDG_DATA_HOME/rumoka-calc,
// by default ~/.local/share/rumoka-calc (DataHome). Empty when there is no home.
QByteArray UserDataDir();
// The folder that holds the saved background: exeDir where it is this
// user's own folder, which neither group nor others may write, and the user
// may write into (a per-user install, the build tree); else userDir (a
// system-wide install, a shared tools folder, /tmp). exeDir also when
// userDir is empty.
QByteArray ChooseSavedBackgroundDir(const QByteArray& exeDir, const QByteArray& userDir);
// That choice for this run, made at the first call (at start) and kept.
QByteArray SavedBackgroundDir();
// "QOBAGRP.bmp" and "QOBAG01.bmp" in the given folder.
QByteArray SavedBackgroundPath(const QByteArray& dir = SavedBackgroundDir());
QByteArray DefaultPicturePath(const QByteArray& dir = ExecutableDir());

// The saved background if a regular file exists there, else the default
// picture (nothing if that is missing too). A saved background that fails to
// load throws, and the default is then not tried. Decoded where it is called.
void DrawStartupPicture(BackgroundImage& image, const QByteArray& savedDir, const QByteArray& defaultDir);
// The same with both pictures in dir.
void DrawStartupPicture(BackgroundImage& image, const QByteArray& dir);
// The same with this run's folders.
void DrawStartupPicture(BackgroundImage& image);

// The start-up picture read ahead on a thread of its own while the window is
// being built: DrawInto then draws what DrawStartupPicture would draw into
// an image without a bitmap, with the same failures, thrown by DrawInto.
// Made after the application object (the display's depth is asked then).
class StartupPictureReader {
 public:
  // This run's folders.
  StartupPictureReader();
  StartupPictureReader(const QByteArray& savedDir, const QByteArray& defaultDir);
  // Waits for the reading, if it still runs.
  ~StartupPictureReader();
  StartupPictureReader(const StartupPictureReader&) = delete;
  StartupPictureReader& operator=(const StartupPictureReader&) = delete;

  // Once only.
  void DrawInto(BackgroundImage& image);

 private:
  QByteArray saved_dir_, default_dir_;
  std::future<std::optional<Raster>> read_;
};

// The path of a drop's first item, whole and as the file system's bytes
// (the URL's percent-encoded bytes, whether they are UTF-8 or not); nothing
// when that item is no local file.
std::optional<QByteArray> FirstDroppedPath(const QMimeData& data);
