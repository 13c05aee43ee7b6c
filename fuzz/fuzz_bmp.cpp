// Any bytes drawn as a BMP, read from memory or from a file (the last
// byte's low bit picks which): failures are fine, crashes, leaks and
// runaway memory or time are not.
#include <sys/mman.h>
#include <unistd.h>

#include "base/errors.h"
#include "picture/bmp.h"
#include "picture/byte_source.h"
#include "picture/raster.h"

namespace {

std::uint32_t LittleEndian(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The reader keeps one source row; rows beyond this are not drawn, as
// zeroing megabytes per run would slow every run down for no new path (the
// widest pictures are covered by the corpus replay and the unit tests).
constexpr std::uint64_t kMaxFuzzRowBytes = 256 * 1024;

bool RowSmallEnough(const std::uint8_t* data, std::size_t size) {
  if (size < 30) return true;
  const std::uint32_t infoSize = LittleEndian(data + 14, 4);
  const std::uint64_t width = infoSize == 12 ? LittleEndian(data + 18, 2) : LittleEndian(data + 18, 4);
  const std::uint64_t bits = LittleEndian(data + (infoSize == 12 ? 24 : 28), 2);
  return (width * bits + 31) / 32 * 4 <= kMaxFuzzRowBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One background for the whole run: a fresh one per input spends most of
  // the time faulting in the pages of a new mapping.
  static Raster raster(24);
  if (!RowSmallEnough(data, size)) return 0;
  try {
    if (size > 0 && (data[size - 1] & 1)) {
      static const int fd = ::memfd_create("fuzz_bmp", MFD_CLOEXEC);
      if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size) ||
          ::lseek(fd, 0, SEEK_SET) != 0)
        return 0;
      FileSource src(fd);
      DrawBmp(src, raster);
    } else {
      SpanSource src({data, size});
      DrawBmp(src, raster);
    }
  } catch (const Exception&) {
  }
  return 0;
}
