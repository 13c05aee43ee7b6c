// Picture kinds by file name.
#include "picture/picture_kind.h"

#include <string>

PictureKind KindByExtension(std::string_view path) {
  // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so they
  // are never taken for a period or a slash.
  std::size_t at = path.find_last_of("./");
  if (at == std::string_view::npos || path[at] != '.') return PictureKind::pkNone;
  std::string ext(path.substr(at));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (ext == ".BMP") return PictureKind::pkBitmap;
  if (ext == ".JPG") return PictureKind::pkJpeg;
  return PictureKind::pkNone;
}
