// The stretched draw's geometry: which source row and column each pixel of
// the background shows. It maps indices only; the decoders sample through
// it (stretch_canvas.h) and never touch a pixel the map does not pick.
#pragma once

#include <cstdint>
#include <utility>

#include "picture/raster.h"

// The stretched draw's nearest sampling of a srcW x srcH picture onto a
// dstW x dstH target: destination column x shows source column
// floor(x * srcW / dstW), row y source row floor(y * srcH / dstH). Shrinking
// drops rows and columns, enlarging repeats them, equal sizes copy.
class StretchMap {
 public:
  StretchMap(std::int64_t srcW, std::int64_t srcH, int dstW = kBackgroundWidth, int dstH = kBackgroundHeight);
  std::int64_t SourceColumn(int x) const { return x * src_w_ / dst_w_; }
  std::int64_t SourceRow(int y) const { return y * src_h_ / dst_h_; }
  // The destination columns [first, second) that show source columns
  // [sx0, sx1); empty when none of those columns is sampled.
  std::pair<int, int> DestColumns(std::int64_t sx0, std::int64_t sx1) const;
  // The destination rows [first, second) that show source row sy.
  std::pair<int, int> DestRows(std::int64_t sy) const;

 private:
  std::int64_t src_w_, src_h_;
  int dst_w_, dst_h_;
};
