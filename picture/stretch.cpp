// The stretch mapping between source and background indices.
#include "picture/stretch.h"

#include <algorithm>

StretchMap::StretchMap(std::int64_t srcW, std::int64_t srcH, int dstW, int dstH)
    : src_w_(srcW), src_h_(srcH), dst_w_(dstW), dst_h_(dstH) {}

namespace {
// The first destination index whose source index is at least s:
// ceil(s * dst / src), clamped to the destination.
int FirstDest(std::int64_t s, std::int64_t src, int dst) {
  s = std::clamp<std::int64_t>(s, 0, src);
  return int((s * dst + src - 1) / src);
}
}  // namespace

std::pair<int, int> StretchMap::DestColumns(std::int64_t sx0, std::int64_t sx1) const {
  if (src_w_ <= 0 || sx1 <= sx0) return {0, 0};
  return {FirstDest(sx0, src_w_, dst_w_), FirstDest(sx1, src_w_, dst_w_)};
}

std::pair<int, int> StretchMap::DestRows(std::int64_t sy) const {
  if (src_h_ <= 0 || sy < 0 || sy >= src_h_) return {0, 0};
  return {FirstDest(sy, src_h_, dst_h_), FirstDest(sy + 1, src_h_, dst_h_)};
}
