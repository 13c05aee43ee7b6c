// The picture the window starts with: the saved background, else the default
// picture, drawn at the first show or read ahead on a thread of its own while
// the window is built.
#pragma once

#include <QByteArray>
#include <future>
#include <optional>

#include "picture/raster.h"
#include "ui/background/background_image.h"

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
