// Saving the background without ever losing the previous file: the new BMP
// replaces the old one whole (base/replace_file.h), or not at all.
#include <new>
#include <string>
#include <sys/stat.h>

#include "base/errors.h"
#include "base/replace_file.h"
#include "picture/bmp_writer.h"
#include "ui/background/file_io.h"
#include "ui/background/save_background.h"

using picture_io::MessagePath;
using picture_io::NativePath;

void SaveBackground(const BackgroundImage& image, const QString& path) {
  const Raster* bitmap = image.Bitmap();
  if (bitmap == nullptr) return;  // never drawn: any old file stays

  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodeBmp(*bitmap);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }

  const ReplaceResult result = ReplaceFile(
      NativePath(path), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (result.Ok()) return;
  // A write that fails midway (disk full) is a stream failure; every other
  // refusal means the file could not be made.
  if (result.Error == ReplaceError::reWriteFailed) throw WriteError(std::string(msg::kWriteError));
  throw FileCreateError(msg::Format(msg::kFCreateError, MessagePath(path)));
}

void SaveBackgroundForNextStart(const BackgroundImage& image, const QString& dir) {
  if (!image.HasBitmap()) return;
  // Each missing folder on the way, made as the XDG rules ask: 0700.
  const std::string native = picture_io::NativePath(dir);
  for (std::string::size_type slash = 1; !native.empty() && slash != std::string::npos;) {
    slash = native.find('/', slash + 1);
    // A folder that cannot be made shows as the save's failure, with its path.
    ::mkdir(native.substr(0, slash).c_str(), 0700);
  }
  SaveBackground(image, SavedBackgroundPath(dir));
}
