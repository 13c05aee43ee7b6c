// The BMP writer: the headers with each field named, then the rows bottom-up.
#include "picture/bmp_writer.h"

namespace {
// Stores the low 16 bits of v, low byte first whatever the machine's own byte order; the caller
// must have sized out to hold at + 2 bytes.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = std::uint8_t(v);
  out[at + 1] = std::uint8_t(v >> 8);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}
}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Raster& raster) {
  const std::uint32_t bpp = std::uint32_t(raster.bitsPerPixel);
  const std::uint32_t w = std::uint32_t(raster.width), h = std::uint32_t(raster.height);
  // Rounds a row up to whole 32-bit units: 381 pixels at 24 bits are 9144 bits, so 286 units or
  // 1144 bytes, the last one padding.
  const std::uint32_t rowBytes = (w * bpp + 31) / 32 * 4;
  const std::uint32_t tableEntries = bpp <= 8 ? 1u << bpp : 0;
  const std::uint32_t dataOffset = 14 + 40 + tableEntries * 4;
  const std::uint32_t dataSize = rowBytes * h;
  // The zero fill matters: row padding and the fourth byte of each colour entry are never written
  // afterwards.
  std::vector<std::uint8_t> out(dataOffset + dataSize, 0);

  out[0] = 'B';  // signature
  out[1] = 'M';
  Put32(out, 2, dataOffset + dataSize);  // file size
  Put32(out, 6, 0);                      // reserved
  Put32(out, 10, dataOffset);            // offset of the pixel data
  Put32(out, 14, 40);                    // info header size
  Put32(out, 18, w);                     // width
  Put32(out, 22, h);                     // height, positive: bottom row first
  Put16(out, 26, 1);                     // planes
  Put16(out, 28, bpp);                   // bits per pixel
  Put32(out, 30, 0);                     // compression: none
  Put32(out, 34, dataSize);              // pixel-data size
  Put32(out, 38, 0);                     // horizontal resolution
  Put32(out, 42, 0);                     // vertical resolution
  Put32(out, 46, tableEntries);          // colours used
  Put32(out, 50, 0);                     // important colours
  // Pixels at 8 bits are stored as indexes into this table, so its order must be that of Palette8,
  // which NearestPaletteIndex refers to.
  for (std::uint32_t i = 0; i < tableEntries; ++i) {
    std::uint32_t c = Palette8()[i];  // blue, green, red, 0
    out[54 + 4 * i] = std::uint8_t(c);
    out[55 + 4 * i] = std::uint8_t(c >> 8);
    out[56 + 4 * i] = std::uint8_t(c >> 16);
  }

  for (std::uint32_t fileRow = 0; fileRow < h; ++fileRow) {
    // File row 0 takes raster row h - 1, the bottom one, to match the positive height in the
    // header. Since p is worked out afresh for each row, padding is stepped over without being
    // counted.
    const std::uint32_t* src = &raster.pixels[std::size_t(h - 1 - fileRow) * w];
    std::uint8_t* p = &out[dataOffset + std::size_t(fileRow) * rowBytes];
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t c = src[x];
      const std::uint8_t r = std::uint8_t(c >> 16), g = std::uint8_t(c >> 8), b = std::uint8_t(c);
      switch (bpp) {
        case 8: *p++ = NearestPaletteIndex(c); break;
        case 16: {
          // Five bits a channel with the top bit clear, the layout DrawBmp assumes for 16 bits
          // without masks. Red 255, green 128, blue 8 become 31, 16 and 1, so v is 0x7E01, stored
          // as 01 7E.
          const std::uint32_t v = std::uint32_t(r >> 3) << 10 | std::uint32_t(g >> 3) << 5 | (b >> 3);
          *p++ = std::uint8_t(v);
          *p++ = std::uint8_t(v >> 8);
          break;
        }
        case 24:
          *p++ = b;
          *p++ = g;
          *p++ = r;
          break;
        default:
          *p++ = b;
          *p++ = g;
          *p++ = r;
          *p++ = 0;
          break;
      }
    }
  }
  return out;
}
