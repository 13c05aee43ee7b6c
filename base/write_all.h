// Writing a whole text to a file descriptor.
#pragma once

#include <string_view>

// Writes all of text, going on after interruptions (EINTR) and short writes.
// 0 when all went out, else the error number of the failed write (EIO for a
// write that made no progress).
int WriteAll(int fd, std::string_view text);
