// Byte sources: memory spans and open files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "base/read_some.h"
#include "picture/byte_source.h"

// Fallback for sources that cannot seek: it discards bytes through the virtual Read, 4096 at a
// time, and takes a short read as the end, so the result can be less than n.
std::uint64_t ByteSource::Skip(std::uint64_t n) {
  std::uint8_t scratch[4096];
  std::uint64_t done = 0;
  while (done < n) {
    std::size_t want = std::size_t(std::min<std::uint64_t>(n - done, sizeof scratch));
    std::size_t got = Read(scratch, want);
    done += got;
    if (got < want) break;
  }
  return done;
}

std::size_t SpanSource::Read(void* dst, std::size_t n) {
  // pos_ never passes the span's size, so this subtraction cannot wrap; at the end n becomes 0.
  n = std::min(n, bytes_.size() - pos_);
  if (n) std::memcpy(dst, bytes_.data() + pos_, n);
  pos_ += n;
  return n;
}

std::uint64_t SpanSource::Skip(std::uint64_t n) {
  std::size_t k = std::size_t(std::min<std::uint64_t>(n, bytes_.size() - pos_));
  pos_ += k;
  return k;
}

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}  // namespace

FileSource::FileSource(int fd) : fd_(fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0) {
      seekable_ = true;
      // Counts from the descriptor's current offset, not from the start of the file.
      remaining_ = st.st_size > at ? std::uint64_t(st.st_size - at) : 0;
    }
  }
}

bool FileSource::Fill() {
  // Allocated on the first fill, so a source used only for large reads or seeks never pays for it.
  if (buffer_.size() < kChunk) buffer_.resize(kChunk);
  begin_ = 0;
  end_ = ReadSome(fd_, buffer_.data(), buffer_.size());
  // Tracks what lies beyond the descriptor, excluding buffered bytes; the clamp stops it wrapping
  // if the file has grown.
  remaining_ -= std::min<std::uint64_t>(remaining_, end_);
  return end_ > 0;
}

std::size_t FileSource::Read(void* dst, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(dst);
  std::size_t done = 0;
  while (done < n) {
    if (begin_ == end_) {
      // Large reads go straight to the caller's memory.
      if (n - done >= kChunk) {
        std::size_t got = ReadSome(fd_, out + done, n - done);
        remaining_ -= std::min<std::uint64_t>(remaining_, got);
        if (got == 0) break;
        done += got;
        continue;
      }
      if (!Fill()) break;
    }
    std::size_t k = std::min(n - done, end_ - begin_);
    std::memcpy(out + done, buffer_.data() + begin_, k);
    begin_ += k;
    done += k;
  }
  return done;
}

std::uint64_t FileSource::Skip(std::uint64_t n) {
  // Buffered bytes go first, since the descriptor is already past them. With 100 buffered,
  // Skip(250) drops those and seeks 150.
  std::uint64_t fromBuffer = std::min<std::uint64_t>(n, end_ - begin_);
  begin_ += std::size_t(fromBuffer);
  n -= fromBuffer;
  if (n == 0) return fromBuffer;
  if (seekable_) {
    // lseek would accept an offset past the end, so the cap keeps the returned count to bytes that
    // exist.
    std::uint64_t k = std::min(n, remaining_);
    if (k && ::lseek(fd_, off_t(k), SEEK_CUR) < 0) throw ReadError(std::string(msg::kReadError));
    remaining_ -= k;
    return fromBuffer + k;
  }
  return fromBuffer + ByteSource::Skip(n);
}
