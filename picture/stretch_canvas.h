// The scratch target that both decoders draw into, one source row at a time.
// A decoder asks which source rows are sampled, hands over a sampled row as
// the colours of the 380 destination columns, and on success the canvas
// replaces the background's pixels in one go, so a failing decode never
// leaves a partly drawn picture.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "picture/raster.h"
#include "picture/stretch.h"

namespace codec_detail {

class StretchCanvas {
 public:
  // Pixels the picture never supplies stay black.
  StretchCanvas(std::int64_t srcW, std::int64_t srcH, int bitsPerPixel)
      : map_(srcW, srcH), bits_per_pixel_(bitsPerPixel), pixels_(std::move(Spare())) {
    pixels_.resize(std::size_t{kBackgroundWidth} * kBackgroundHeight);
    std::memset(pixels_.data(), 0, pixels_.size() * sizeof pixels_[0]);
    for (int x = 0; x < kBackgroundWidth; ++x) columns_[std::size_t(x)] = map_.SourceColumn(x);
  }
  ~StretchCanvas() { Spare() = std::move(pixels_); }
  StretchCanvas(const StretchCanvas&) = delete;
  StretchCanvas& operator=(const StretchCanvas&) = delete;

  const StretchMap& Map() const { return map_; }
  // The map's source column of each destination column, kBackgroundWidth of
  // them: the decoders need one for every sampled pixel, and the map divides.
  const std::int64_t* SourceColumns() const { return columns_.data(); }
  bool Wants(std::int64_t sy) const {
    auto [first, last] = map_.DestRows(sy);
    return first < last;
  }
  // samples: one colour per destination column, kBackgroundWidth of them.
  // Out of line for the fuzz build's sake, as DrawContext::Sample.
  [[gnu::noinline]] void PutRow(std::int64_t sy, const std::uint32_t* samples) {
    auto [first, last] = map_.DestRows(sy);
    if (first >= last) return;
    std::uint32_t* row = &pixels_[std::size_t(first) * kBackgroundWidth];
    for (int x = 0; x < kBackgroundWidth; ++x) row[x] = ReduceToDepth(samples[x], bits_per_pixel_);
    for (int y = first + 1; y < last; ++y)
      std::copy(row, row + kBackgroundWidth, &pixels_[std::size_t(y) * kBackgroundWidth]);
  }
  void MoveInto(Raster& dst) { dst.pixels.swap(pixels_); }

 private:
  // The pixels a canvas leaves behind (after MoveInto, the background's old
  // ones), kept for the next: a fresh mapping of this size costs more in
  // page faults than the draw itself when pictures are drawn in a loop.
  static std::vector<std::uint32_t>& Spare() {
    thread_local std::vector<std::uint32_t> spare;
    return spare;
  }

  StretchMap map_;
  std::array<std::int64_t, kBackgroundWidth> columns_;
  int bits_per_pixel_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace codec_detail
