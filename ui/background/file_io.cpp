#include "ui/background/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "base/errors.h"

namespace picture_io {

std::string MessagePath(const QByteArray& path) {
  return QFileInfo(QFile::decodeName(path)).absoluteFilePath().toStdString();
}

std::optional<UniqueFd> OpenRegularFile(const QByteArray& path) {
  // A name with a NUL byte names no file.
  if (path.isEmpty() || path.contains('\0')) return std::nullopt;
  const char* native = path.constData();
  struct stat st {};
  if (::stat(native, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // O_NONBLOCK: should a FIFO replace the file after the stat, opening it
  // must not hang the window; the fstat below then turns it away.
  UniqueFd fd(::open(native, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;  // deleted meanwhile
    if (errno == ENOMEM) ThrowOutOfMemory();
    throw FileOpenError(msg::Format(msg::kFOpenError, MessagePath(path)));
  }
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Regular files ignore O_NONBLOCK, but clear it so reads are plain ones.
  int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace picture_io
