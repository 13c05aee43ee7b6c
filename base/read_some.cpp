/*
 * Repeats each system call unchanged while it fails with EINTR; ReadSome builds on this to turn -1
 * into an exception.
 */
#include "base/read_some.h"

#include <cerrno>
#include <string>
#include <unistd.h>

#include "base/errors.h"

ssize_t ReadRetrying(int fd, void* dst, std::size_t n) {
  ssize_t got;
  do {
    got = ::read(fd, dst, n);
  } while (got < 0 && errno == EINTR);
  return got;
}

ssize_t PreadRetrying(int fd, void* dst, std::size_t n, off_t offset) {
  ssize_t got;
  do {
    got = ::pread(fd, dst, n, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}

std::size_t ReadSome(int fd, void* dst, std::size_t n) {
  const ssize_t got = ReadRetrying(fd, dst, n);
  if (got < 0) throw ReadError(std::string(msg::kReadError));
  // The throw above leaves no negative value, so the cast cannot make -1 a huge size.
  return std::size_t(got);
}
