// Reading a file descriptor for the layers that stream files: one read() as
// the caller asked for it, without the interruptions a signal brings.
#pragma once

#include <sys/types.h>

#include <cstddef>

// One read() of up to n bytes from fd into dst, retried while a signal cuts
// it short (EINTR): what read() returns otherwise, -1 with errno on failure.
ssize_t ReadRetrying(int fd, void* dst, std::size_t n);
// The same for pread() at offset, which leaves the file's offset alone.
ssize_t PreadRetrying(int fd, void* dst, std::size_t n, off_t offset);

// Up to n bytes from fd into dst; 0 only at the end of the file. A read cut
// short by a signal (EINTR) is retried; any other failure throws ReadError.
// Fewer than n bytes may come back before the end, as with read().
std::size_t ReadSome(int fd, void* dst, std::size_t n);
