// Any bytes loaded and drawn as a JPEG, from memory or streamed from a file:
// the last byte's low bit picks which, so each input is decoded once.
#include <sys/mman.h>
#include <unistd.h>

#include "base/errors.h"
#include "picture/jpeg.h"

namespace {

// Pictures above this are not drawn: decoding a megapixel already takes
// milliseconds, and a tiny file that claims a huge size would otherwise
// spend each run filling in millions of missing pixels. Rows are limited
// too, as each costs a turn of the drawing loop however narrow it is. The
// huge-size refusals are covered by corpus files and unit tests, which
// parse the header the same way.
constexpr std::uint64_t kMaxFuzzPixels = 1 << 20;
constexpr int kMaxFuzzRows = 4096;

bool SmallEnough(const JpegPicture& picture) {
  return std::uint64_t(picture.Width()) * std::uint64_t(picture.Height()) <= kMaxFuzzPixels &&
         picture.Height() <= kMaxFuzzRows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Raster raster(24);
  const bool fromFile = size > 0 && (data[size - 1] & 1);
  if (!fromFile) {
    try {
      const JpegPicture picture = JpegPicture::Load(std::vector<std::uint8_t>(data, data + size));
      if (SmallEnough(picture)) picture.Draw(raster);
    } catch (const Exception&) {
    }
    return 0;
  }
  static const int fd = ::memfd_create("fuzz_jpeg", MFD_CLOEXEC);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
  try {
    const JpegPicture picture = JpegPicture::LoadFile(fd);
    if (SmallEnough(picture)) picture.Draw(raster, fd);
  } catch (const Exception&) {
  }
  return 0;
}
