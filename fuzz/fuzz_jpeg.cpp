// Any bytes loaded and drawn as a JPEG.
#include "picture/codec/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Raster raster(24);
  try {
    JpegPicture::Load(std::vector<std::uint8_t>(data, data + size)).Draw(raster);
  } catch (const Exception&) {
  }
  return 0;
}
