// Any bytes loaded and drawn as a JPEG, from memory and streamed from a file.
#include <sys/mman.h>
#include <unistd.h>

#include "base/errors.h"
#include "picture/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    Raster raster(24);
    try {
      JpegPicture::Load(std::vector<std::uint8_t>(data, data + size)).Draw(raster);
    } catch (const Exception&) {
    }
  }
  static const int fd = ::memfd_create("fuzz_jpeg", MFD_CLOEXEC);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
  Raster raster(24);
  try {
    JpegPicture::LoadFile(fd).Draw(raster, fd);
  } catch (const Exception&) {
  }
  return 0;
}
