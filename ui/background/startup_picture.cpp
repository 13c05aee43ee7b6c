/*
 * Chooses between the saved and the default picture and decodes the choice, either on the calling
 * thread or ahead of time on another. The reader's future carries the raster or the exception
 * across, and the image itself is touched only in DrawInto, on the caller's thread.
 */
#include "ui/background/startup_picture.h"

#include <sys/stat.h>

#include <system_error>
#include <utility>

#include "ui/background/draw_picture.h"
#include "ui/background/picture_paths.h"

namespace {

// stat follows links, so a link to a regular file counts, while a dangling link or a folder leads
// to the default picture.
bool IsRegularFile(const QByteArray& path) {
  struct stat st {};
  return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray StartupPicturePath(const QByteArray& savedDir, const QByteArray& defaultDir) {
  const QByteArray saved = SavedBackgroundPath(savedDir);
  return IsRegularFile(saved) ? saved : DefaultPicturePath(defaultDir);
}

}  // namespace

void DrawStartupPicture(BackgroundImage& image, const QByteArray& savedDir, const QByteArray& defaultDir) {
  // Here, before the event loop runs: one of the program's own files.
  DrawBitmapFileHere(StartupPicturePath(savedDir, defaultDir), image);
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
    // The folders and depth are captured by value, so the thread uses no member of the reader.
    read_ = std::async(std::launch::async, [savedDir, defaultDir, depth] {
      return ReadBitmapFile(StartupPicturePath(savedDir, defaultDir), depth);
    });
  } catch (const std::system_error&) {
    // No thread: DrawInto reads the picture itself.
  }
}

StartupPictureReader::~StartupPictureReader() {
  // After DrawInto the future is empty, and waiting on an empty one is undefined.
  if (read_.valid()) read_.wait();
}

void StartupPictureReader::DrawInto(BackgroundImage& image) {
  // Not valid here means that the constructor got no thread.
  if (!read_.valid()) {
    DrawStartupPicture(image, saved_dir_, default_dir_);
    return;
  }
  // Rethrows what the reading threw.
  if (std::optional<Raster> drawn = read_.get()) image.Adopt(std::move(*drawn));
}
