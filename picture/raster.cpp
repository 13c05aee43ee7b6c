// The background raster, its depths and palette.
#include "picture/raster.h"

// Maps a requested bit depth to one of four, and reduces colours to what a depth can show. At 8
// bits, ReduceToDepth searches the palette, built on first use and then shared; at 16 it cuts and
// rescales each channel; above that it only clears the top byte.
int NormalisedDepth(int bitsPerPixel) {
  if (bitsPerPixel <= 8) return 8;
  if (bitsPerPixel <= 16) return 16;
  if (bitsPerPixel <= 24) return 24;
  return 32;
}

namespace {

std::array<std::uint32_t, 256> MakePalette() {
  std::array<std::uint32_t, 256> p{};
  // The cube takes 6 * 7 * 6 = 252 entries with blue running fastest, so levels (r, g, b) sit at r
  // * 42 + g * 6 + b; the grays fill 252 to 255.
  std::size_t i = 0;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b)
        p[i++] =
            std::uint32_t(r * 255 / 5) << 16 | std::uint32_t(g * 255 / 6) << 8 | std::uint32_t(b * 255 / 5);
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

Raster::Raster(int bpp, NoPixels) : bitsPerPixel(NormalisedDepth(bpp)) {}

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
    // Strictly less, so the lowest index wins a tie.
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
  // Green also keeps 5 bits, not 6: 0x80 becomes 16, then (16 * 255 + 15) / 31 = 132.
  if (bitsPerPixel > 8)
    return Expand5(rgb >> 19 & 0x1F) << 16 | Expand5(rgb >> 11 & 0x1F) << 8 | Expand5(rgb >> 3 & 0x1F);
  return Palette8()[NearestPaletteIndex(rgb)];
}
