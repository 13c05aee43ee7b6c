// The saved background: its exact layout at each depth, and that reading it
// back gives the same pixels.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "picture/bmp_writer.h"

namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}

// A raster with something different in every corner, reduced to its depth.
Raster Pattern(int depth) {
  Raster r(depth);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      r.pixels[std::size_t(y) * r.width + x] =
          ReduceToDepth(std::uint32_t(x * 255 / 379) << 16 | std::uint32_t(y * 255 / 295) << 8 |
                            std::uint32_t((x * 3 + y * 5) & 0xFF),
                        depth);
  return r;
}

TEST(SaveBmp, HeaderFieldsAndSizesForEachDepth) {
  struct Case {
    int depth;
    std::uint32_t fileSize, dataOffset, rowBytes, colorsUsed;
  };
  for (const Case& c : {Case{24, 337494, 54, 1140, 0}, Case{32, 449974, 54, 1520, 0},
                        Case{16, 225014, 54, 760, 0}, Case{8, 113558, 1078, 380, 256}}) {
    SCOPED_TRACE(c.depth);
    const std::vector<std::uint8_t> b = EncodeBmp(Pattern(c.depth));
    ASSERT_EQ(b.size(), c.fileSize);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), c.fileSize);     // file size
    EXPECT_EQ(Le32(b, 6), 0u);             // reserved
    EXPECT_EQ(Le32(b, 10), c.dataOffset);  // pixel-data offset
    EXPECT_EQ(Le32(b, 14), 40u);           // info header size
    EXPECT_EQ(Le32(b, 18), 380u);          // width
    EXPECT_EQ(Le32(b, 22), 296u);          // height, bottom-up
    EXPECT_EQ(Le16(b, 26), 1u);            // planes
    EXPECT_EQ(Le16(b, 28), std::uint32_t(c.depth));
    EXPECT_EQ(Le32(b, 30), 0u);                // no compression
    EXPECT_EQ(Le32(b, 34), c.rowBytes * 296);  // pixel-data size
    EXPECT_EQ(Le32(b, 38), 0u);
    EXPECT_EQ(Le32(b, 42), 0u);
    EXPECT_EQ(Le32(b, 46), c.colorsUsed);
    EXPECT_EQ(Le32(b, 50), 0u);
  }
}

TEST(SaveBmp, PixelBytesBottomRowFirst) {
  Raster r(24);
  r.pixels[0] = 0x112233;                // top-left
  r.pixels[295 * 380 + 379] = 0x445566;  // bottom-right
  std::vector<std::uint8_t> b = EncodeBmp(r);
  // The bottom row comes first: its last pixel ends the first row.
  EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 54 + 379 * 3, b.begin() + 54 + 380 * 3)),
            (std::vector<std::uint8_t>{0x66, 0x55, 0x44}));
  EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 54 + 295 * 1140, b.begin() + 54 + 295 * 1140 + 3)),
            (std::vector<std::uint8_t>{0x33, 0x22, 0x11}));

  Raster r32(32);
  r32.pixels[295 * 380] = 0xAABBCC;  // bottom-left: blue, green, red, 0
  b = EncodeBmp(r32);
  EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 54, b.begin() + 58)),
            (std::vector<std::uint8_t>{0xCC, 0xBB, 0xAA, 0}));

  Raster r16(16);
  r16.pixels[295 * 380] = ReduceToDepth(0xFF8000, 16);  // red 31, green 16, blue 0
  b = EncodeBmp(r16);
  EXPECT_EQ(Le16(b, 54), (31u << 10) | (16u << 5));

  Raster r8(8);
  r8.pixels[295 * 380] = Palette8()[200];
  b = EncodeBmp(r8);
  EXPECT_EQ(b[1078], 200);
  // The table is Palette8 as blue, green, red, 0.
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t c = Palette8()[i];
    ASSERT_EQ(Le32(b, 54 + 4 * i), c) << i;  // little-endian B, G, R, 0 reads as 0x00RRGGBB
  }
}

TEST(SaveBmp, RoundTripGivesTheSamePixels) {
  for (int depth : {8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    const Raster original = Pattern(depth);
    Raster back(depth);
    std::vector<std::uint8_t> file = EncodeBmp(original);
    SpanSource src(file);
    DrawBmp(src, back);
    EXPECT_EQ(back.pixels, original.pixels);
  }
}

TEST(Depth, RasterStartsWhiteAndPixelsAreReducedToTheDepth) {
  for (int depth : {1, 4, 8, 15, 16, 24, 32}) {
    Raster r(depth);
    EXPECT_EQ(r.pixels, std::vector<std::uint32_t>(380 * 296, 0xFFFFFF)) << depth;
  }
  EXPECT_EQ(Raster(4).bitsPerPixel, 8);
  EXPECT_EQ(Raster(15).bitsPerPixel, 16);
  EXPECT_EQ(Raster(24).bitsPerPixel, 24);
  EXPECT_EQ(Raster(32).bitsPerPixel, 32);

  EXPECT_EQ(ReduceToDepth(0x12345678, 24), 0x345678u);
  EXPECT_EQ(ReduceToDepth(0x345678, 32), 0x345678u);
  // 5 bits a channel, scaled back to the full range.
  EXPECT_EQ(ReduceToDepth(0xFF0700, 16), 0xFF0000u);
  EXPECT_EQ(ReduceToDepth(0x808080, 16), 0x848484u);
  // Reducing twice changes nothing.
  for (std::uint32_t c : {0x123456u, 0xABCDEFu, 0x7F7F7Fu, 0x010203u}) {
    EXPECT_EQ(ReduceToDepth(ReduceToDepth(c, 16), 16), ReduceToDepth(c, 16));
    EXPECT_EQ(ReduceToDepth(ReduceToDepth(c, 8), 8), ReduceToDepth(c, 8));
  }
  // Black, white and the pure primaries are in the palette.
  for (std::uint32_t c : {0x000000u, 0xFFFFFFu, 0xFF0000u, 0x00FF00u, 0x0000FFu})
    EXPECT_EQ(ReduceToDepth(c, 8), c);
  EXPECT_EQ(ReduceToDepth(0x323232, 8), 0x333333u);  // one of the extra grays
}

}  // namespace
