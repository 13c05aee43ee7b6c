// Reading BMP files: every supported form against exact pixels, the failures
// with their messages, short files, and pictures far larger than memory
// should allow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "base/errors.h"
#include "fixtures.h"

namespace {

constexpr std::uint32_t K = 0x000000, W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

struct FormCase {
  const char* name;
  Bytes file;
  int width, height;
  std::vector<std::uint32_t> pixels;  // top row first
};

// clang-format off
std::vector<FormCase> Forms() {
  std::vector<FormCase> cases;

  // 2x2, 24 bits, bottom-up; every byte laid out by hand.
  cases.push_back({"24 bits bottom-up", Bytes()
      .str("BM").u32(70).u32(0).u32(54)  // signature, file size, reserved, data offset
      .u32(40)                           // info header size
      .i32(2).i32(2)                     // width 2, height 2 (bottom row first)
      .u16(1).u16(24)                    // planes, bits per pixel
      .u32(0).u32(16)                    // no compression, 16 bytes of pixels
      .u32(0).u32(0).u32(0).u32(0)       // resolutions, colours used, important
      .raw({0xFF, 0, 0, 0, 0xFF, 0, 0, 0})           // bottom: blue, green, 2 pad bytes
      .raw({0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}),    // top: red, white, pad
      2, 2, {R, W, B, G}});

  cases.push_back({"24 bits top-down", BmpHeaders(2, -2, 24)
      .raw({0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0})     // top: red, white
      .raw({0xFF, 0, 0, 0, 0xFF, 0, 0, 0}),          // bottom: blue, green
      2, 2, {R, W, B, G}});

  cases.push_back({"32 bits, blue green red unused", BmpHeaders(2, 1, 32)
      .raw({0x10, 0x20, 0x30, 0x99, 0xFF, 0, 0, 0}),  // 0x302010, blue; 4th byte ignored
      2, 1, {0x302010, B}});

  // 5-5-5: 0x7C00 red, 0x03E0 green, 0x4010 red 16/31 blue 16/31.
  cases.push_back({"16 bits 5-5-5", BmpHeaders(3, 1, 16)
      .u16(0x7C00).u16(0x03E0).u16(0x401F)  // red, green, red 16 + blue 31
      .u16(0),                               // pad to 4 bytes
      3, 1, {R, G, 0x8400FF}});

  cases.push_back({"16 bits 5-6-5 bit fields after a 40-byte header", BmpHeaders(3, 1, 16, 3)
      .u32(0xF800).u32(0x07E0).u32(0x001F)  // red, green, blue masks
      .u16(0xF800).u16(0x0400).u16(0x001F)  // red, green 32/63, blue
      .u16(0),
      3, 1, {R, 0x008200, B}});

  // 108-byte header holding the masks itself, red in the lowest byte.
  cases.push_back({"32 bits bit fields in a 108-byte header", BmpHeaders(2, 1, 32, 3, 0, 0, 0, 108)
      .u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000)  // red, green, blue masks
      .u32(0).zeros(108 - 56)                            // alpha mask, colour space and the rest
      .raw({0xFF, 0, 0, 0, 0x11, 0x22, 0x33, 0}),         // red; 0x112233
      2, 1, {R, 0x112233}});

  cases.push_back({"8 bits with 3 colours used", BmpHeaders(3, 2, 8, 0, 3)
      .raw({0, 0, 0xFF, 0})  // 0: red (blue, green, red, 0)
      .raw({0, 0xFF, 0, 0})  // 1: green
      .raw({0xFF, 0, 0, 0})  // 2: blue
      .raw({2, 1, 7, 0})     // bottom: blue, green, 7 (not in the table: black), pad
      .raw({0, 0, 1, 0}),    // top: red, red, green, pad
      3, 2, {R, R, G, B, G, K}});

  Bytes four = BmpHeaders(3, 1, 4);
  four.raw({0, 0, 0, 0}).raw({0xFF, 0xFF, 0xFF, 0}).raw({0, 0, 0xFF, 0});  // black, white, red
  four.zeros(13 * 4);                                                     // entries 3..15
  four.raw({0x12, 0x00, 0, 0});                                           // white, red, black
  cases.push_back({"4 bits with a full table", four, 3, 1, {W, R, K}});

  cases.push_back({"1 bit, 10 pixels", BmpHeaders(10, 1, 1)
      .raw({0, 0, 0, 0}).raw({0xFF, 0xFF, 0xFF, 0})  // 0 black, 1 white
      .raw({0b10110011, 0b10000000, 0, 0}),          // 1011001110, padded to 4 bytes
      10, 1, {W, K, W, W, K, K, W, W, W, K}});

  cases.push_back({"OS/2 12-byte header, 3-byte table", Bytes()
      .str("BM").u32(0).u32(0).u32(0)   // signature, file size, reserved, offset
      .u32(12)                          // info header size: OS/2 form
      .u16(2).u16(2).u16(1).u16(1)      // width, height, planes, 1 bit
      .raw({0, 0, 0xFF}).raw({0xFF, 0, 0})  // 0: red, 1: blue (3 bytes each)
      .raw({0b01000000, 0, 0, 0})           // bottom: red, blue
      .raw({0b10000000, 0, 0, 0}),          // top: blue, red
      2, 2, {B, R, R, B}});

  // RLE8, 5x4; palette 0 black, 1 red, 2 green, 3 blue.
  cases.push_back({"RLE8 runs, absolute runs, deltas", BmpHeaders(5, 4, 8, 1, 4)
      .raw({0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0})
      .raw({3, 1})                 // row 0: 3 red
      .raw({0, 3, 2, 3, 2, 0})     // absolute green, blue, green (+ pad); the last is past the width
      .raw({0, 0})                 // end of line
      .raw({0, 2, 2, 0})           // row 1: delta 2 right
      .raw({2, 3})                 // 2 blue
      .raw({0, 0})                 // end of line
      .raw({1, 2})                 // row 2: 1 green
      .raw({0, 2, 1, 1})           // delta 1 right, 1 row on: row 3, column 2
      .raw({1, 3})                 // 1 blue
      .raw({0, 1}),                // end of picture
      5, 4, {K, K, B, K, K,  G, K, K, K, K,  K, K, B, B, K,  R, R, R, G, B}});

  Bytes rle4 = BmpHeaders(5, 2, 4, 2, 4);
  rle4.raw({0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0});  // black red green blue
  rle4.raw({5, 0x12})             // row 0: 5 pixels alternating red, green
      .raw({0, 0})                // end of line
      .raw({0, 3, 0x31, 0x20})    // row 1: absolute blue, red, green (2 bytes, even already)
      .raw({0, 1});               // end of picture
  cases.push_back({"RLE4", rle4, 5, 2, {B, R, G, K, K, R, G, R, G, R}});

  // Top-down RLE8, 3x4: rows run downward, deltas too. Its 22 bytes of
  // data are more than 4 rows of 4 bytes, so the header gives their size.
  cases.push_back({"RLE8 top-down", BmpHeaders(3, -4, 8, 1, 4, 0, 22)
      .raw({0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0})  // black red green blue
      .raw({3, 1})                 // row 0 (top): 3 red
      .raw({0, 0})                 // end of line
      .raw({0, 3, 2, 3, 2, 0})     // row 1: absolute green, blue, green (+ pad)
      .raw({0, 0})                 // end of line
      .raw({1, 2})                 // row 2: 1 green
      .raw({0, 2, 1, 1})           // delta 1 right, 1 row on: row 3 (below), column 2
      .raw({1, 3})                 // 1 blue
      .raw({0, 1}),                // end of picture
      3, 4, {R, R, R,  G, B, G,  G, K, K,  K, K, B}});

  Bytes rle4TopDown = BmpHeaders(5, -2, 4, 2, 4);
  rle4TopDown.raw({0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0});  // black red green blue
  rle4TopDown.raw({5, 0x12})             // row 0 (top): 5 pixels alternating red, green
      .raw({0, 0})                       // end of line
      .raw({0, 3, 0x31, 0x20})           // row 1: absolute blue, red, green
      .raw({0, 1});                      // end of picture
  cases.push_back({"RLE4 top-down", rle4TopDown, 5, 2, {R, G, R, G, R, B, R, G, K, K}});

  // The offset points 4 bytes past the headers: the gap is skipped.
  cases.push_back({"pixel-data offset with a gap", BmpHeaders(1, 1, 24, 0, 0, 58)
      .raw({0xEE, 0xEE, 0xEE, 0xEE})  // gap
      .raw({0x33, 0x22, 0x11, 0}),    // 0x112233, pad
      1, 1, {0x112233}});

  cases.push_back({"124-byte header, no masks used", BmpHeaders(1, 1, 24, 0, 0, 0, 0, 124)
      .zeros(124 - 40)
      .raw({0xFF, 0, 0, 0}),
      1, 1, {B}});

  cases.push_back({"colours used on a 24-bit picture: table skipped", BmpHeaders(1, 1, 24, 0, 2)
      .raw({1, 2, 3, 0, 4, 5, 6, 0})  // 2 entries, not used
      .raw({0, 0xFF, 0, 0}),
      1, 1, {G}});
  return cases;
}
// clang-format on

TEST(BmpRead, EachFormDrawsItsExactPixelsAtEveryDepth) {
  for (const FormCase& c : Forms()) {
    for (int depth : {8, 16, 24, 32}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(depth) + " bits");
      Raster r = DrawBytes(c.file, depth);
      EXPECT_EQ(r.pixels, ReferenceStretch(c.pixels, c.width, c.height, depth));
    }
  }
}

TEST(BmpRead, ZeroBytesDrawNothing) {
  Raster r(24);
  r.pixels.assign(r.pixels.size(), 0x123456);
  SpanSource empty({});
  EXPECT_NO_THROW(DrawBmp(empty, r));
  EXPECT_EQ(r.pixels, std::vector<std::uint32_t>(r.pixels.size(), 0x123456));
}

TEST(BmpRead, ShortPixelDataLeavesTheRestBlack) {
  // 4x2, bottom-up: the bottom row whole, then one pixel and one byte.
  Bytes file = BmpHeaders(4, 2, 24);
  file.raw({0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0})  // bottom: 4 blue
      .raw({0, 0xFF, 0})                                      // top: green
      .raw({0xFF});                                           // a third of a pixel
  EXPECT_EQ(DrawBytes(file).pixels, ReferenceStretch({G, K, K, K, B, B, B, B}, 4, 2));

  // The header's image size limits the data even when the file holds more.
  Bytes limited = BmpHeaders(1, 2, 24, 0, 0, 0, 4);
  limited.raw({0xFF, 0, 0, 0}).raw({0, 0xFF, 0, 0});  // bottom blue; top green beyond the size
  EXPECT_EQ(DrawBytes(limited).pixels, ReferenceStretch({K, B}, 1, 2));

  // Headers only: a black picture, no failure.
  EXPECT_EQ(DrawBytes(BmpHeaders(3, 3, 24)).pixels, std::vector<std::uint32_t>(380 * 296, K));

  // An RLE stream that stops without its end marker.
  Bytes rle = BmpHeaders(2, 2, 8, 1, 1);
  rle.raw({0, 0, 0xFF, 0}).raw({2, 0});  // red; row 0: 2 red, then nothing
  EXPECT_EQ(DrawBytes(rle).pixels, ReferenceStretch({K, K, R, R}, 2, 2));
}

struct Failure {
  std::string className, message;
  bool operator==(const Failure&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Failure& f) {
  return os << f.className << ": " << f.message;
}

Failure FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return {e.ClassName(), e.Message()};
  }
  return {"none", ""};
}

TEST(BmpRead, BadFilesFailWithTheirMessageAndLeaveTheBackground) {
  const Failure invalid{"EInvalidGraphic", "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です"};
  const Failure readError{"EReadError", "ｽﾄﾘｰﾑからの読み込みｴﾗｰ"};
  auto cut = [](Bytes b, std::size_t n) {
    std::vector<std::uint8_t> v = b.get();
    v.resize(n);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    Failure expected;
  };
  const std::vector<Case> cases = {
      {"one byte", {'B'}, readError},
      {"13 bytes", cut(BmpHeaders(1, 1, 24), 13), readError},
      {"GIF signature", Bytes().str("GIF89a").zeros(60), invalid},
      {"JPEG data", Bytes().raw({0xFF, 0xD8, 0xFF, 0xE0}).zeros(60), invalid},
      {"planes 2", BmpHeaders(1, 1, 24, 0, 0, 0, 0, 40, 2).zeros(4), invalid},
      {"info header cut short", cut(BmpHeaders(1, 1, 24), 30), readError},
      {"info header size 20", Bytes().str("BM").zeros(12).u32(20).zeros(40), invalid},
      {"info header claims 4 GB", Bytes().str("BM").zeros(12).u32(0xFFFFFFF0).zeros(60), readError},
      {"OS/2 header cut short", Bytes().str("BM").zeros(8).u32(0).u32(12).u16(1).u16(1), readError},
      {"colour table cut short", BmpHeaders(1, 1, 8).zeros(1000), readError},
      {"colours used 4 billion", BmpHeaders(1, 1, 8, 0, 0xFFFFFFFF).zeros(100), readError},
      {"masks cut short", BmpHeaders(1, 1, 16, 3).u32(0xF800).u16(0), readError},
      {"2 bits per pixel", BmpHeaders(1, 1, 2).zeros(64), invalid},
      {"0 bits per pixel", BmpHeaders(1, 1, 0).zeros(64), invalid},
      {"JPEG compression", BmpHeaders(1, 1, 24, 4).zeros(64), invalid},
      {"compression 6", BmpHeaders(1, 1, 32, 6).zeros(64), invalid},
      {"RLE8 at 4 bits", BmpHeaders(1, 1, 4, 1).zeros(64), invalid},
      {"RLE4 at 8 bits", BmpHeaders(1, 1, 8, 2).zeros(1024), invalid},
      {"bit fields at 24 bits", BmpHeaders(1, 1, 24, 3).zeros(64), invalid},
      {"width 0", BmpHeaders(0, 1, 24).zeros(64), invalid},
      {"negative width", BmpHeaders(-5, 1, 24).zeros(64), invalid},
      {"height 0", BmpHeaders(1, 0, 24).zeros(64), invalid},
      {"height -2^31", BmpHeaders(1, INT32_MIN, 24).zeros(64), invalid},
      {"width 2^20 + 1", BmpHeaders((1 << 20) + 1, 1, 24).zeros(64), invalid},
      {"height 2^31 - 1", BmpHeaders(1, INT32_MAX, 24).zeros(64), invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Raster r(24);
    r.pixels[0] = 0x123456;
    const std::vector<std::uint32_t> before = r.pixels;
    SpanSource src(c.file);
    EXPECT_EQ(FailureOf([&] { DrawBmp(src, r); }), c.expected);
    EXPECT_EQ(r.pixels, before);
  }
}

TEST(BmpRead, HugeClaimedSizeInATinyFileNeedsOnlyARow) {
  // A million by a million pixels, 24 bits, with 30 bytes of data, top-down
  // so that the first row in the file is sampled: its first pixel is red.
  Bytes topDown = BmpHeaders(1000000, -1000000, 24);
  topDown.raw({0, 0, 0xFF}).zeros(27);
  // The same size bottom-up: its only row in the file is never sampled.
  Bytes bottomUp = BmpHeaders(1000000, 1000000, 24);
  bottomUp.raw({0, 0, 0xFF}).zeros(27);
  // RLE8 of that size: line ends and deltas that cross most of its rows.
  Bytes rle = BmpHeaders(1000000, 1000000, 8, 1, 2);
  rle.raw({0, 0, 0, 0, 0, 0, 0xFF, 0});                      // black, red
  for (int i = 0; i < 3000; ++i) rle.raw({0, 2, 255, 255});  // delta: far right, 255 rows on
  rle.raw({255, 1, 0, 0});                                   // 255 red on the row reached, end of line

  AllocationRecord record;
  Raster a = DrawBytes(topDown);
  Raster b = DrawBytes(bottomUp);
  Raster c = DrawBytes(rle);
  EXPECT_LE(record.Largest(), 4u << 20);  // one source row at most
  EXPECT_LE(record.Total(), 12u << 20);

  std::vector<std::uint32_t> expected(380 * 296, K);
  expected[0] = R;  // only column 0 of the first row comes from the data
  EXPECT_EQ(a.pixels, expected);
  EXPECT_EQ(b.pixels, std::vector<std::uint32_t>(380 * 296, K));
  // Row 765000 of the file is source row 234999; no destination row samples
  // it (296 rows over a million), so the picture is black.
  EXPECT_EQ(c.pixels, std::vector<std::uint32_t>(380 * 296, K));
}

// A 6000x4000 24-bit BMP produced on the fly, so that neither the test nor
// the decoder ever holds the whole picture.
class LargeBmpSource : public ByteSource {
 public:
  static constexpr std::int64_t kW = 6000, kH = 4000, kRow = kW * 3;
  static std::uint32_t Pixel(std::int64_t x, std::int64_t y) {
    return std::uint32_t((x * 7 + y) & 0xFF) << 16 | std::uint32_t((y * 5) & 0xFF) << 8 |
           std::uint32_t((x ^ y) & 0xFF);
  }
  LargeBmpSource() : header_(BmpHeaders(int(kW), int(kH), 24)) {}
  std::size_t Read(void* dst, std::size_t n) override {
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    for (; done < n && pos_ < std::uint64_t(54 + kRow * kH); ++done, ++pos_) {
      if (pos_ < 54) {
        out[done] = header_.get()[pos_];
        continue;
      }
      const std::int64_t at = std::int64_t(pos_) - 54, fileRow = at / kRow, byte = at % kRow;
      const std::uint32_t c = Pixel(byte / 3, kH - 1 - fileRow);
      out[done] = std::uint8_t(c >> (8 * (byte % 3)));
    }
    return done;
  }
  std::uint64_t Skip(std::uint64_t n) override {
    n = std::min<std::uint64_t>(n, 54 + kRow * kH - pos_);
    pos_ += n;
    return n;
  }

 private:
  Bytes header_;
  std::uint64_t pos_ = 0;
};

TEST(BmpRead, LargePictureIsDrawnRowByRowWithoutHoldingIt) {
  LargeBmpSource src;
  Raster r(24);
  {
    AllocationRecord record;
    DrawBmp(src, r);
    // One source row (18,000 bytes) and the 380x296 scratch target.
    EXPECT_LE(record.Total(), 18000u + 380 * 296 * 4 + 4096);
  }
  for (int y = 0; y < 296; ++y)
    for (int x = 0; x < 380; ++x)
      ASSERT_EQ(r.pixels[std::size_t(y) * 380 + x],
                LargeBmpSource::Pixel(std::int64_t(x) * 6000 / 380, std::int64_t(y) * 4000 / 296))
          << x << "," << y;
}

TEST(BmpRead, RowSamplingEqualsFullDecodeThenStretch) {
  // The plain way: decode every pixel of an uncompressed 24-bit file, then
  // stretch. Sizes that shrink, enlarge, and both.
  for (auto [w, h] : {std::pair{997, 613}, {37, 11}, {380, 296}, {1000, 50}, {3, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    Bytes file = BmpHeaders(w, h, 24);
    std::vector<std::uint8_t> data(std::size_t(rowBytes) * h);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 2654435761u >> 13);
    file.raw(data);
    std::vector<std::uint32_t> full(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = &data[std::size_t(h - 1 - y) * rowBytes + x * 3];
        full[std::size_t(y) * w + x] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
      }
    EXPECT_EQ(DrawBytes(file).pixels, ReferenceStretch(full, w, h));
  }
}

TEST(BmpRead, ReadsFromAFileDescriptor) {
  Bytes file = BmpHeaders(2, 1, 24);
  file.raw({0, 0, 0xFF, 0xFF, 0, 0, 0, 0});  // red, blue
  char path[] = "/tmp/codec-test-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, file.get().data(), file.get().size()), ssize_t(file.get().size()));
  lseek(fd, 0, SEEK_SET);
  Raster r(24);
  FileSource src(fd);
  DrawBmp(src, r);
  EXPECT_EQ(r.pixels, ReferenceStretch({R, B}, 2, 1));

  // A taller picture, most of whose rows are skipped by seeking.
  Bytes tall = BmpHeaders(7, 5000, 24);
  std::vector<std::uint8_t> data(24 * 5000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 2654435761u >> 11);
  tall.raw(data);
  ASSERT_EQ(ftruncate(fd, 0), 0);
  ASSERT_EQ(pwrite(fd, tall.get().data(), tall.get().size(), 0), ssize_t(tall.get().size()));
  lseek(fd, 0, SEEK_SET);
  Raster fromFile(24);
  FileSource tallSrc(fd);
  DrawBmp(tallSrc, fromFile);
  EXPECT_EQ(fromFile.pixels, DrawBytes(tall).pixels);
  close(fd);
  unlink(path);
}

}  // namespace
