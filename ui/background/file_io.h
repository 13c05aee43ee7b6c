// File access shared by the picture operations: opening a picture file only
// when it is a regular file, and a ByteSource that streams from it.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_fd.h"

namespace picture_io {

// The path (the file system's bytes) as messages show it: made absolute
// when it is not, bytes that are not UTF-8 shown as Qt decodes them.
std::string MessagePath(const QByteArray& path);

// Opens the regular file at path (the file system's bytes) for reading. Nothing when no regular file
// exists there (missing, a directory, a dangling link, a device or FIFO, or
// gone before it could be opened); FileOpenError when it exists but cannot be
// opened. Never blocks on a FIFO swapped in meanwhile.
std::optional<UniqueFd> OpenRegularFile(const QByteArray& path);

}  // namespace picture_io
