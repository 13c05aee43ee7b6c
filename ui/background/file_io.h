// File access shared by the picture operations: opening a picture file only
// when it is a regular file, and a ByteSource that streams from it.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_fd.h"

namespace picture_io {

// The path as the file system takes it.
std::string NativePath(const QString& path);
// The path as messages show it: made absolute when it is not.
std::string MessagePath(const QString& path);

// Opens the regular file at path for reading. Nothing when no regular file
// exists there (missing, a directory, a dangling link, a device or FIFO, or
// gone before it could be opened); FileOpenError when it exists but cannot be
// opened. Never blocks on a FIFO swapped in meanwhile.
std::optional<UniqueFd> OpenRegularFile(const QString& path);

}  // namespace picture_io
