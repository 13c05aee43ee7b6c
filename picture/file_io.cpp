#include "picture/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errors.h"

namespace picture_io {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

std::string NativePath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

std::string MessagePath(const QString& path) {
  return QFileInfo(path).absoluteFilePath().toStdString();
}

std::optional<UniqueFd> OpenRegularFile(const QString& path) {
  const std::string native = NativePath(path);
  if (native.empty()) return std::nullopt;
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // O_NONBLOCK: should a FIFO replace the file after the stat, opening it
  // must not hang the window; the fstat below then turns it away.
  UniqueFd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;  // deleted meanwhile
    if (errno == ENOMEM) throw EOutOfMemory(std::string(msg::kOutOfMemory));
    throw EFOpenError(msg::Format(msg::kFOpenError, MessagePath(path)));
  }
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Regular files ignore O_NONBLOCK, but clear it so reads are plain ones.
  int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

namespace {

// read() that retries on interruption; -1 only on a real error.
ssize_t ReadSome(int fd, void* dst, std::size_t n) {
  for (;;) {
    ssize_t got = ::read(fd, dst, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

[[noreturn]] void ThrowReadError() { throw EReadError(std::string(msg::kReadError)); }

}  // namespace

std::vector<std::uint8_t> ReadAll(int fd) {
  try {
    std::vector<std::uint8_t> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      if (static_cast<std::uint64_t>(st.st_size) > bytes.max_size()) throw std::bad_alloc();
      bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    // Read to the end rather than to the stat size: the file may grow.
    unsigned char chunk[64 * 1024];
    for (;;) {
      ssize_t got = ReadSome(fd, chunk, sizeof chunk);
      if (got < 0) ThrowReadError();
      if (got == 0) break;
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(std::string(msg::kOutOfMemory));
  } catch (const std::length_error&) {
    throw EOutOfMemory(std::string(msg::kOutOfMemory));
  }
}

bool FdSource::Fill() {
  ssize_t got = ReadSome(fd_, buffer_, sizeof buffer_);
  if (got < 0) ThrowReadError();
  begin_ = 0;
  end_ = static_cast<std::size_t>(got);
  return got > 0;
}

std::size_t FdSource::Read(void* dst, std::size_t n) {
  auto* out = static_cast<unsigned char*>(dst);
  std::size_t done = 0;
  while (done < n) {
    if (begin_ == end_) {
      // A large request bypasses the buffer.
      if (n - done >= sizeof buffer_) {
        ssize_t got = ReadSome(fd_, out + done, n - done);
        if (got < 0) ThrowReadError();
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
        continue;
      }
      if (!Fill()) break;
    }
    std::size_t take = std::min(n - done, end_ - begin_);
    std::memcpy(out + done, buffer_ + begin_, take);
    begin_ += take;
    done += take;
  }
  return done;
}

std::uint64_t FdSource::Skip(std::uint64_t n) {
  std::uint64_t buffered = std::min<std::uint64_t>(n, end_ - begin_);
  begin_ += static_cast<std::size_t>(buffered);
  n -= buffered;
  if (n == 0) return buffered;
  // Seek over the rest, but never past the end: Skip reports what was there.
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  struct stat st {};
  if (pos >= 0 && ::fstat(fd_, &st) == 0) {
    std::uint64_t left = st.st_size > pos ? static_cast<std::uint64_t>(st.st_size - pos) : 0;
    std::uint64_t step = std::min(n, left);
    if (::lseek(fd_, static_cast<off_t>(step), SEEK_CUR) >= 0) return buffered + step;
  }
  return buffered + ByteSource::Skip(n);
}

}  // namespace picture_io
