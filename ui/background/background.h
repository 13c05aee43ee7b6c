// The window's background picture: the background control (Background) and its
// bitmap, drawing BMP and JPEG files into
// the bitmap, the saved and default pictures beside the executable, and
// dropped files. Decoding itself lives in picture/; the save at exit is
// save_background.h, the picture dialog picture_dialog.h.
// Every operation runs in the user-interface thread (the start-up picture's
// reading ahead aside) and reports failures by throwing the program's
// exceptions (base/errors.h).
#pragma once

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

// The user's own folder for the saved background: $XDG_DATA_HOME/rumoka-calc,
// by default ~/.local/share/rumoka-calc (DataHome). Empty when there is no home.
QString UserDataDir();
// The folder that holds the saved background: exeDir where this user may
// write into it (a per-user install, the build tree), else userDir (a
// system-wide install, whose folder belongs to root). exeDir also when
// userDir is empty.
QString ChooseSavedBackgroundDir(const QString& exeDir, const QString& userDir);
// That choice for this run, made at the first call (at start) and kept.
QString SavedBackgroundDir();
// "QOBAGRP.bmp" and "QOBAG01.bmp" in the given folder.
QString SavedBackgroundPath(const QString& dir = SavedBackgroundDir());
QString DefaultPicturePath(const QString& dir = ExecutableDir());

// The saved background if a regular file exists there, else the default
// picture (nothing if that is missing too). A saved background that fails to
// load throws, and the default is then not tried.
void DrawStartupPicture(BackgroundImage& image, const QString& savedDir, const QString& defaultDir);
// The same with both pictures in dir.
void DrawStartupPicture(BackgroundImage& image, const QString& dir);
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
  StartupPictureReader(const QString& savedDir, const QString& defaultDir);
  // Waits for the reading, if it still runs.
  ~StartupPictureReader();
  StartupPictureReader(const StartupPictureReader&) = delete;
  StartupPictureReader& operator=(const StartupPictureReader&) = delete;

  // Once only.
  void DrawInto(BackgroundImage& image);

 private:
  QString saved_dir_, default_dir_;
  std::future<std::optional<Raster>> read_;
};

// The path of a drop's first item, cut to its first 254 UTF-16 code units
// (never inside a surrogate pair); nothing when that item is no local file.
std::optional<QString> FirstDroppedPath(const QMimeData& data);
