#include "base/read_some.h"

#include <cerrno>
#include <string>
#include <unistd.h>

#include "base/errors.h"

std::size_t ReadSome(int fd, void* dst, std::size_t n) {
  for (;;) {
    ssize_t got = ::read(fd, dst, n);
    if (got >= 0) return std::size_t(got);
    if (errno != EINTR) throw ReadError(std::string(msg::kReadError));
  }
}
