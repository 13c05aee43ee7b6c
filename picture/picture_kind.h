// Which decoder a picture file's name asks for. Only the name counts here:
// the decoder then finds out whether the content agrees.
#pragma once

#include <string_view>

enum class PictureKind { pkNone, pkBitmap, pkJpeg };
// By the last extension of the path: ".BMP" or ".JPG", letters a-z only
// compared without case; a period before the last "/" does not count.
PictureKind KindByExtension(std::string_view path);
