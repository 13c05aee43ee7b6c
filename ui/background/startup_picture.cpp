#include "ui/background/startup_picture.h"

#include <sys/stat.h>

#include <string>
#include <system_error>
#include <utility>

#include "ui/background/draw_picture.h"
#include "ui/background/file_io.h"
#include "ui/background/picture_paths.h"

namespace {

bool IsRegularFile(const QString& path) {
  const std::string native = picture_io::NativePath(path);
  struct stat st {};
  return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<Raster> ReadStartupPicture(const QString& savedDir, const QString& defaultDir, int depth) {
  const QString saved = SavedBackgroundPath(savedDir);
  return ReadBitmapFile(IsRegularFile(saved) ? saved : DefaultPicturePath(defaultDir), depth);
}

}  // namespace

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
