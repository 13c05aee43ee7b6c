// The background raster, its depths and palette, and the stretch mapping.
#include <algorithm>

#include "picture/codec.h"

namespace {

int NormalisedDepth(int bitsPerPixel) {
  if (bitsPerPixel <= 8) return 8;
  if (bitsPerPixel <= 16) return 16;
  if (bitsPerPixel <= 24) return 24;
  return 32;
}

std::array<std::uint32_t, 256> MakePalette() {
  std::array<std::uint32_t, 256> p{};
  std::size_t i = 0;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b)
        p[i++] = std::uint32_t(r * 255 / 5) << 16 | std::uint32_t(g * 255 / 6) << 8 |
                 std::uint32_t(b * 255 / 5);
  // Grays the cube lacks (its only exact grays are black and white).
  for (std::uint32_t v : {0x33u, 0x66u, 0x99u, 0xCCu}) p[i++] = v << 16 | v << 8 | v;
  return p;
}

// 5 bits back to 0..255, full scale, as the BMP reader expands them too.
std::uint32_t Expand5(std::uint32_t v) { return (v * 255 + 15) / 31; }

}  // namespace

Raster::Raster(int bpp)
    : bitsPerPixel(NormalisedDepth(bpp)),
      pixels(std::size_t{kBackgroundWidth} * kBackgroundHeight, 0x00FFFFFFu) {}

const std::array<std::uint32_t, 256>& Palette8() {
  static const std::array<std::uint32_t, 256> palette = MakePalette();
  return palette;
}

std::uint8_t NearestPaletteIndex(std::uint32_t rgb) {
  const auto& p = Palette8();
  int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
  int best = 0;
  int bestDist = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    int dr = r - int(p[i] >> 16 & 0xFF), dg = g - int(p[i] >> 8 & 0xFF), db = b - int(p[i] & 0xFF);
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = i;
      if (d == 0) break;
    }
  }
  return std::uint8_t(best);
}

std::uint32_t ReduceToDepth(std::uint32_t rgb, int bitsPerPixel) {
  rgb &= 0x00FFFFFFu;
  if (bitsPerPixel > 16) return rgb;
  if (bitsPerPixel > 8)
    return Expand5(rgb >> 19 & 0x1F) << 16 | Expand5(rgb >> 11 & 0x1F) << 8 | Expand5(rgb >> 3 & 0x1F);
  return Palette8()[NearestPaletteIndex(rgb)];
}

StretchMap::StretchMap(std::int64_t srcW, std::int64_t srcH, int dstW, int dstH)
    : srcW_(srcW), srcH_(srcH), dstW_(dstW), dstH_(dstH) {}

namespace {
// The first destination index whose source index is at least s:
// ceil(s * dst / src), clamped to the destination.
int FirstDest(std::int64_t s, std::int64_t src, int dst) {
  s = std::clamp<std::int64_t>(s, 0, src);
  return int((s * dst + src - 1) / src);
}
}  // namespace

std::pair<int, int> StretchMap::DestColumns(std::int64_t sx0, std::int64_t sx1) const {
  if (srcW_ <= 0 || sx1 <= sx0) return {0, 0};
  return {FirstDest(sx0, srcW_, dstW_), FirstDest(sx1, srcW_, dstW_)};
}

std::pair<int, int> StretchMap::DestRows(std::int64_t sy) const {
  if (srcH_ <= 0 || sy < 0 || sy >= srcH_) return {0, 0};
  return {FirstDest(sy, srcH_, dstH_), FirstDest(sy + 1, srcH_, dstH_)};
}

PictureKind KindByExtension(std::string_view path) {
  // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so they
  // are never taken for a period or a slash.
  std::size_t at = path.find_last_of("./");
  if (at == std::string_view::npos || path[at] != '.') return PictureKind::None;
  std::string ext(path.substr(at));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (ext == ".BMP") return PictureKind::Bitmap;
  if (ext == ".JPG") return PictureKind::Jpeg;
  return PictureKind::None;
}
