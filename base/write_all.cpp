/*
 * Drops what each write took from the view's front until it is empty.
 */
#include "base/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Zero progress would otherwise loop forever.
    if (n == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}
