// The stretch mapping and the extension test.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "picture/picture_kind.h"
#include "picture/stretch.h"

namespace {

TEST(Stretch, NearestSourceRowAndColumn) {
  // Shrinking drops, enlarging repeats, equal sizes copy.
  StretchMap shrink(1920, 1080);
  EXPECT_EQ(shrink.SourceColumn(0), 0);
  EXPECT_EQ(shrink.SourceColumn(1), 5);  // 1920 / 380 = 5.05
  EXPECT_EQ(shrink.SourceColumn(379), 1914);
  EXPECT_EQ(shrink.SourceRow(295), 1076);  // 295 * 1080 / 296 = 1076.35

  StretchMap enlarge(100, 100);
  EXPECT_EQ(enlarge.SourceColumn(3), 0);
  EXPECT_EQ(enlarge.SourceColumn(4), 1);  // 4 * 100 / 380 = 1.05
  EXPECT_EQ(enlarge.SourceColumn(379), 99);
  EXPECT_EQ(enlarge.SourceRow(2), 0);
  EXPECT_EQ(enlarge.SourceRow(3), 1);

  StretchMap same(380, 296);
  for (int x = 0; x < 380; ++x) EXPECT_EQ(same.SourceColumn(x), x);
  for (int y = 0; y < 296; ++y) EXPECT_EQ(same.SourceRow(y), y);
}

TEST(Stretch, DestinationRangesAreTheInverseOfTheSampling) {
  // For every source column and row, the destination range holds exactly
  // the destination columns and rows that sample it.
  for (std::int64_t n : {1, 2, 7, 99, 296, 380, 381, 1000, 65500, 1 << 20}) {
    StretchMap map(n, n);
    for (std::int64_t s = 0; s < n; s += std::max<std::int64_t>(1, n / 5000)) {
      auto [c0, c1] = map.DestColumns(s, s + 1);
      for (int x = 0; x < 380; ++x)
        ASSERT_EQ(map.SourceColumn(x) == s, x >= c0 && x < c1) << n << " " << s << " " << x;
      auto [r0, r1] = map.DestRows(s);
      for (int y = 0; y < 296; ++y)
        ASSERT_EQ(map.SourceRow(y) == s, y >= r0 && y < r1) << n << " " << s << " " << y;
    }
  }
  StretchMap map(10, 10);
  EXPECT_EQ(map.DestColumns(8, 100), (std::pair{304, 380}));  // clipped at the width
  EXPECT_EQ(map.DestColumns(20, 30), (std::pair{380, 380}));  // past the picture: none
  EXPECT_EQ(map.DestRows(10), (std::pair{0, 0}));
  EXPECT_EQ(map.DestRows(-1), (std::pair{0, 0}));
}

TEST(Extension, OnlyDotBmpAndDotJpgInAnyLetterCase) {
  const struct {
    const char* path;
    PictureKind kind;
  } cases[] = {
      {"/home/u/a.bmp", PictureKind::pkBitmap},
      {"/home/u/a.BMP", PictureKind::pkBitmap},
      {"/home/u/a.bMp", PictureKind::pkBitmap},
      {"/home/u/a.Jpg", PictureKind::pkJpeg},
      {"a.JPG", PictureKind::pkJpeg},
      {"/home/u/a.jpeg", PictureKind::pkNone},
      {"/home/u/a.gif", PictureKind::pkNone},
      {"/home/u/a.bmp.jpg", PictureKind::pkJpeg},  // the last extension counts
      {"/home/u/a.jpg.bmp", PictureKind::pkBitmap},
      {"/home/u/x.bmp/file", PictureKind::pkNone},  // a period in a folder name
      {"/home/u/file", PictureKind::pkNone},
      {"", PictureKind::pkNone},
      {".bmp", PictureKind::pkBitmap},
      {"/home/u/a.bmp ", PictureKind::pkNone},
      {"/home/u/a.bm", PictureKind::pkNone},
      {"/home/u/a.", PictureKind::pkNone},
      {"/home/u/a.ｂｍｐ", PictureKind::pkNone},  // full-width letters stay as they are
      {"/home/u/a.ＢＭＰ", PictureKind::pkNone},
      {"/home/u/写真.jpg", PictureKind::pkJpeg},  // multi-byte name before the period
      {"/home/u/a.bmp\\b", PictureKind::pkNone},  // a backslash is an ordinary character
      {"C:a.bmp", PictureKind::pkBitmap},         // so is a colon
  };
  for (const auto& c : cases) EXPECT_EQ(KindByExtension(c.path), c.kind) << c.path;
}

}  // namespace
