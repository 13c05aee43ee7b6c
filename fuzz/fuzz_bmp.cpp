// Any bytes drawn as a BMP: failures are fine, crashes, leaks and runaway
// memory or time are not.
#include "base/errors.h"
#include "picture/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Raster raster(24);
  SpanSource src({data, size});
  try {
    DrawBmp(src, raster);
  } catch (const Exception&) {
  }
  return 0;
}
