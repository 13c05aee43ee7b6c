// File access shared by the picture operations: opening a picture file only
// when it is a regular file, and a ByteSource that streams from it.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace picture_io {

// An owned file descriptor, closed on destruction.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();
  int Get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The path (the file system's bytes) as messages show it: made absolute
// when it is not, bytes that are not UTF-8 shown as Qt decodes them.
std::string MessagePath(const QByteArray& path);

// Opens the regular file at path (the file system's bytes) for reading. Nothing when no regular file
// exists there (missing, a directory, a dangling link, a device or FIFO, or
// gone before it could be opened); FileOpenError when it exists but cannot be
// opened. Never blocks on a FIFO swapped in meanwhile.
std::optional<UniqueFd> OpenRegularFile(const QByteArray& path);

}  // namespace picture_io
