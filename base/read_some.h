// Reading a file descriptor for the layers that stream files: one read() as
// the caller asked for it, without the interruptions a signal brings.
#pragma once

#include <cstddef>

// Up to n bytes from fd into dst; 0 only at the end of the file. A read cut
// short by a signal (EINTR) is retried; any other failure throws ReadError.
// Fewer than n bytes may come back before the end, as with read().
std::size_t ReadSome(int fd, void* dst, std::size_t n);
