// Saving the background without ever losing the previous file: the new BMP
// replaces the old one whole (base/replace_file.h), or not at all.
#include <new>
#include <string>

#include "base/errors.h"
#include "base/replace_file.h"
#include "picture/bmp_writer.h"
#include "ui/background/file_io.h"
#include "ui/background/save_background.h"
#include "ui/desktop/folders.h"

using picture_io::MessagePath;

void SaveBackground(const BackgroundImage& image, const QByteArray& path) {
  const Raster* bitmap = image.Bitmap();
  if (bitmap == nullptr) return;  // never drawn: any old file stays

  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodeBmp(*bitmap);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }

  const ReplaceResult result = ReplaceFile(
      path.toStdString(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (result.Ok()) return;
  // A write that fails midway (disk full) is a stream failure; every other
  // refusal means the file could not be made.
  if (result.Error == ReplaceError::reWriteFailed) throw WriteError(std::string(msg::kWriteError));
  throw FileCreateError(msg::Format(msg::kFCreateError, MessagePath(path)));
}

void SaveBackgroundForNextStart(const BackgroundImage& image, const QByteArray& dir) {
  if (!image.HasBitmap()) return;
  // A folder that cannot be made shows as the save's failure, with its path.
  MakeMissingFolders(std::filesystem::path(dir.toStdString()));
  SaveBackground(image, SavedBackgroundPath(dir));
}
