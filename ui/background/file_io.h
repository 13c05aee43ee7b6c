// File access shared by the picture operations: opening a picture file only
// when it is a regular file, and a ByteSource that streams from it.
#pragma once

#include <QString>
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
