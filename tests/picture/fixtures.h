// Helpers shared by the picture tests: a little-endian byte builder for
// hand-made BMP files, the straightforward reference stretch, and a record
// of the largest allocation made while a scope is open.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "picture/bmp.h"
#include "picture/raster.h"

class Bytes {
 public:
  // clang-format off
  Bytes& u8(std::uint32_t v) { bytes_.push_back(std::uint8_t(v)); return *this; }
  Bytes& u16(std::uint32_t v) { return u8(v).u8(v >> 8); }
  Bytes& u32(std::uint32_t v) { return u16(v).u16(v >> 16); }
  Bytes& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
  Bytes& str(std::string_view s) { for (char c : s) u8(std::uint8_t(c)); return *this; }
  Bytes& raw(std::initializer_list<std::uint8_t> b) { bytes_.insert(bytes_.end(), b); return *this; }
  Bytes& raw(const std::vector<std::uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); return *this; }
  Bytes& zeros(std::size_t n) { bytes_.resize(bytes_.size() + n); return *this; }
  // clang-format on
  const std::vector<std::uint8_t>& get() const { return bytes_; }
  operator const std::vector<std::uint8_t>&() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The 14-byte file header and a 40-byte info header; tests append the rest.
// offset 0 leaves the pixel-data offset 0, which the reader ignores.
inline Bytes BmpHeaders(std::int32_t width, std::int32_t height, unsigned bitCount,
                        std::uint32_t compression = 0, std::uint32_t colorsUsed = 0, std::uint32_t offset = 0,
                        std::uint32_t imageSize = 0, std::uint32_t infoSize = 40, unsigned planes = 1) {
  Bytes b;
  b.str("BM")            // signature
      .u32(0)            // file size: not read
      .u32(0)            // reserved
      .u32(offset)       // offset of the pixel data
      .u32(infoSize)     // info header size
      .i32(width)        // width
      .i32(height)       // height: positive bottom-up, negative top-down
      .u16(planes)       // planes
      .u16(bitCount)     // bits per pixel
      .u32(compression)  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
      .u32(imageSize)    // pixel-data size, 0: computed
      .u32(0)            // horizontal resolution
      .u32(0)            // vertical resolution
      .u32(colorsUsed)   // colours used, 0: full table up to 8 bits
      .u32(0);           // important colours
  return b;
}

// Draws bytes into a fresh raster of the given depth.
inline Raster DrawBytes(const std::vector<std::uint8_t>& bytes, int depth = 24) {
  Raster r(depth);
  SpanSource src(bytes);
  DrawBmp(src, r);
  return r;
}

// The stretch written the plain way: every destination pixel looks up its
// source pixel by the floor formula. src is top row first.
inline std::vector<std::uint32_t> ReferenceStretch(const std::vector<std::uint32_t>& src, int w, int h,
                                                   int depth = 24) {
  std::vector<std::uint32_t> out(std::size_t{kBackgroundWidth} * kBackgroundHeight);
  for (int y = 0; y < kBackgroundHeight; ++y)
    for (int x = 0; x < kBackgroundWidth; ++x) {
      std::int64_t sx = std::int64_t(x) * w / kBackgroundWidth, sy = std::int64_t(y) * h / kBackgroundHeight;
      out[std::size_t(y) * kBackgroundWidth + x] = ReduceToDepth(src[std::size_t(sy) * w + sx], depth);
    }
  return out;
}

// Largest single operator-new request and total requested while open.
class AllocationRecord {
 public:
  AllocationRecord();
  ~AllocationRecord();
  std::size_t Largest() const;
  std::size_t Total() const;
};
