// Any bytes drawn as a BMP: failures are fine, crashes, leaks and runaway
// memory or time are not.
#include "picture/codec/codec.h"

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
  SpanSource src({data, size});
  try {
    DrawBmp(src, raster);
  } catch (const Exception&) {
  }
  return 0;
}
