// The background raster: 380 by 296 pixels at the display's depth, and what
// a depth can show of a colour (the 8-bit palette). It only holds pixels:
// drawing pictures into it is the decoders' (bmp.h, jpeg.h), writing it out
// the BMP writer's (bmp_writer.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kBackgroundWidth = 380;
inline constexpr int kBackgroundHeight = 296;

// The depth a raster holds for a display or file of bitsPerPixel: the
// nearest of 8, 16, 24 and 32 that can show it (up to 8 as 8, 15 as 16, 30 as 32).
int NormalisedDepth(int bitsPerPixel);

// The background bitmap: 380 by 296 at the display's depth. Pixels are
// 0x00RRGGBB, top row first, already reduced to what the depth can show.
struct Raster {
  // Other depths than 8, 16, 24 and 32 are taken as NormalisedDepth says.
  explicit Raster(int bitsPerPixel = 24);
  // A raster whose pixels are still to come (pixels empty), for a decoder
  // to hand its picture to: filling it first would be work thrown away.
  struct NoPixels {};
  Raster(int bitsPerPixel, NoPixels);
  int width = kBackgroundWidth;
  int height = kBackgroundHeight;
  int bitsPerPixel = 24;              // 8, 16, 24 or 32
  std::vector<std::uint32_t> pixels;  // every pixel white at creation
};

// The fixed palette of an 8-bit background: a 6x7x6 colour cube (red, green,
// blue levels) followed by four extra grays. Index 0 is black, 251 white.
const std::array<std::uint32_t, 256>& Palette8();
// The palette entry nearest to rgb (squared distance in RGB).
std::uint8_t NearestPaletteIndex(std::uint32_t rgb);
// rgb as a background of that depth shows it: 5 bits a channel at 16 (each
// scaled back to 0..255), the nearest palette colour at 8, unchanged above.
std::uint32_t ReduceToDepth(std::uint32_t rgb, int bitsPerPixel);
