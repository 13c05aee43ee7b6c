// JPEG pictures: made here with libjpeg's compressor, checked against a
// plain full decode of the same bytes followed by the reference stretch.
// Gray pictures are also checked against a file that the library's own
// command-line decoder quantized.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include <jerror.h>
#include <jpeglib.h>

#include "base/errors.h"
#include "fixtures.h"
#include "picture/jpeg.h"

namespace {

// w x h, 3 components (RGB) or 1 (gray); a pattern with edges and gradients.
// Colour is 4:2:0 unless full chroma is asked for.
std::vector<std::uint8_t> Compress(int w, int h, int components, bool progressive = false,
                                   bool fullChroma = false) {
  std::vector<std::uint8_t> pixels(std::size_t(w) * h * components);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < components; ++c)
        pixels[(std::size_t(y) * w + x) * components + c] =
            std::uint8_t(c == 0   ? x * 255 / w
                         : c == 1 ? y * 255 / h
                                  : ((x / 8 + y / 8) % 2) * 200);

  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  if (fullChroma) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = &pixels[std::size_t(cinfo.next_scanline) * w * components];
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return bytes;
}

// The plain way: every scanline into one big buffer with the drawing's
// settings, gray expanded to RGB. Gray is reduced to the library's 236
// levels with its Floyd-Steinberg dithering, which runs through every row.
// Warnings are ignored here too.
std::vector<std::uint32_t> FullDecode(const std::vector<std::uint8_t>& bytes, int& w, int& h) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  err.emit_message = [](j_common_ptr, int) {};
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_block_smoothing = TRUE;
  const bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  cinfo.out_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  if (gray) {
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 236;
    cinfo.dither_mode = JDITHER_FS;
  }
  jpeg_start_decompress(&cinfo);
  w = int(cinfo.output_width);
  h = int(cinfo.output_height);
  const int n = cinfo.output_components;
  std::vector<std::uint8_t> all(std::size_t(w) * h * n);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &all[std::size_t(cinfo.output_scanline) * w * n];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  if (gray)
    for (std::uint8_t& v : all) v = cinfo.colormap[0][v];
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::vector<std::uint32_t> rgb(std::size_t(w) * h);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const std::uint8_t* p = &all[i * n];
    rgb[i] = n == 3 ? std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2] : p[0] * 0x010101u;
  }
  return rgb;
}

std::string MessageOf(const std::function<void()>& action, std::string* className = nullptr) {
  try {
    action();
  } catch (const Exception& e) {
    if (className) *className = e.ClassName();
    return e.Message();
  }
  return "no failure";
}

std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

TEST(Jpeg, DrawEqualsFullDecodeThenStretch) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"baseline colour, shrunk", Compress(997, 613, 3)},
      {"baseline colour, enlarged", Compress(50, 30, 3)},
      {"baseline colour, same size", Compress(380, 296, 3)},
      {"progressive colour", Compress(640, 480, 3, true)},
      {"grayscale", Compress(401, 77, 1)},
      {"progressive grayscale", Compress(123, 456, 1, true)},
      {"tall grayscale", Compress(90, 6000, 1)},
      // Tall enough that whole block rows lie between sampled rows.
      {"tall baseline 4:2:0", Compress(200, 9001, 3)},
      {"tall baseline 4:4:4", Compress(150, 7000, 3, false, true)},
      {"tall progressive", Compress(120, 8000, 3, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> full = FullDecode(c.bytes, w, h);
    const JpegPicture picture = JpegPicture::Load(c.bytes);
    EXPECT_EQ(picture.Width(), w);
    EXPECT_EQ(picture.Height(), h);
    for (int depth : {16, 24, 32}) {
      Raster r(depth);
      picture.Draw(r);
      EXPECT_EQ(r.pixels, ReferenceStretch(full, w, h, depth)) << depth;
    }
  }
}

TEST(Jpeg, PaletteDisplayGetsPaletteColoursCloseToTheOriginal) {
  for (int components : {3, 1}) {
    SCOPED_TRACE(components);
    const std::vector<std::uint8_t> bytes = Compress(300, 200, components);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> decoded = FullDecode(bytes, w, h);
    const std::vector<std::uint32_t> full = ReferenceStretch(decoded, w, h);
    Raster r(8);
    JpegPicture::Load(bytes).Draw(r);
    double error = 0;
    for (std::size_t i = 0; i < r.pixels.size(); ++i) {
      const std::uint32_t c = r.pixels[i];
      ASSERT_EQ(ReduceToDepth(c, 8), c) << "not a palette colour at " << i;
      for (int shift : {0, 8, 16}) error += std::abs(int(c >> shift & 0xFF) - int(full[i] >> shift & 0xFF));
    }
    // Dithering and two palettes apart, the picture stays recognisable.
    EXPECT_LT(error / (r.pixels.size() * 3.0), 24.0);
  }
}

TEST(Jpeg, HeaderThatCannotBeParsedFailsAtLoading) {
  const std::vector<std::vector<std::uint8_t>> bad = {
      {'B', 'M', 0, 0, 0, 0},                            // BMP data
      {0xFF, 0xD8},                                      // start of image only
      {0xFF, 0xD8, 0xFF, 0xD9},                          // no picture
      {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},  // noise
  };
  for (const auto& bytes : bad) {
    std::string className;
    const std::string message = MessageOf([&] { JpegPicture::Load(bytes); }, &className);
    EXPECT_EQ(className, "EJPEG");
    EXPECT_EQ(message.rfind("JPEG error #", 0), 0u) << message;
  }
  // A header cut in the middle of the frame header.
  std::vector<std::uint8_t> cut = Compress(16, 16, 3);
  cut.resize(100);
  EXPECT_EQ(MessageOf([&] { JpegPicture::Load(cut); }).rfind("JPEG error #", 0), 0u);
}

TEST(Jpeg, EmptyFileLoadsAndFailsAtDrawingWithTheEmptyInputError) {
  JpegPicture empty = JpegPicture::Load({});
  EXPECT_EQ(empty.Width(), 0);
  Raster r(24);
  r.pixels[5] = 0x123456;
  const std::vector<std::uint32_t> before = r.pixels;
  std::string className;
  EXPECT_EQ(MessageOf([&] { empty.Draw(r); }, &className), JpegError(JERR_INPUT_EMPTY));
  EXPECT_EQ(className, "EJPEG");
  EXPECT_EQ(r.pixels, before);
}

// An open file holding bytes, closed when it goes.
class MemoryFile {
 public:
  explicit MemoryFile(const std::vector<std::uint8_t>& bytes) : fd_(::memfd_create("jpeg", MFD_CLOEXEC)) {
    if (fd_ < 0 || ::write(fd_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    ::lseek(fd_, 5, SEEK_SET);  // loading reads from the start wherever the offset is
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The outcome of loading and drawing: the pixels, or where and with what it
// failed.
struct Outcome {
  std::string failure;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const Outcome&) const = default;
};

Outcome DrawFromMemory(const std::vector<std::uint8_t>& bytes) {
  Outcome o;
  Raster r(24);
  std::optional<JpegPicture> picture;
  o.failure = "load: " + MessageOf([&] { picture = JpegPicture::Load(bytes); });
  if (picture) {
    o.width = picture->Width(), o.height = picture->Height();
    o.failure = "draw: " + MessageOf([&] { picture->Draw(r); });
  }
  o.pixels = r.pixels;
  return o;
}

Outcome DrawFromFile(const std::vector<std::uint8_t>& bytes) {
  Outcome o;
  Raster r(24);
  MemoryFile file(bytes);
  std::optional<JpegPicture> picture;
  o.failure = "load: " + MessageOf([&] { picture = JpegPicture::LoadFile(file.Fd()); });
  if (picture) {
    o.width = picture->Width(), o.height = picture->Height();
    o.failure = "draw: " + MessageOf([&] { picture->Draw(r, file.Fd()); });
  }
  o.pixels = r.pixels;
  return o;
}

// The offset of the n-th occurrence of marker FF xx, or npos.
std::size_t FindMarker(const std::vector<std::uint8_t>& b, std::uint8_t marker, int n) {
  for (std::size_t i = 0; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == marker && n-- == 0) return i;
  return std::string::npos;
}

TEST(Jpeg, DecoderErrorAtDrawingLeavesTheBackground) {
  // A progressive file whose third scan names a component the frame does
  // not have: the header parses, the error comes while decoding.
  std::vector<std::uint8_t> bytes = Compress(64, 64, 3, true);
  const std::size_t sos = FindMarker(bytes, 0xDA, 2);
  ASSERT_NE(sos, std::string::npos);
  bytes[sos + 5] = 0x77;  // first component selector of that scan
  const JpegPicture picture = JpegPicture::Load(bytes);
  Raster r(24);
  r.pixels[7] = 0xABCDEF;
  const std::vector<std::uint32_t> before = r.pixels;
  EXPECT_EQ(MessageOf([&] { picture.Draw(r); }), JpegError(JERR_BAD_COMPONENT_ID));
  EXPECT_EQ(r.pixels, before);
}

TEST(Jpeg, DataCutShortIsDrawnAsFarAsItGoes) {
  const std::vector<std::uint8_t> whole = Compress(380, 296, 3);
  std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
  int w = 0, h = 0;
  const std::vector<std::uint32_t> full = FullDecode(whole, w, h);
  Raster r(24);
  ASSERT_NO_THROW(JpegPicture::Load(cut).Draw(r));
  // The first rows came from the data and match the whole picture's.
  EXPECT_TRUE(std::equal(r.pixels.begin(), r.pixels.begin() + 380 * 16, full.begin()));
  // And garbage in the middle of the scan data only earns warnings.
  std::vector<std::uint8_t> damaged = whole;
  for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 40; ++i) damaged[i] ^= 0x5A;
  EXPECT_NO_THROW(JpegPicture::Load(damaged).Draw(r));
}

TEST(Jpeg, CmykWithAnAdobeMarkerIsTakenAsInverted) {
  // Every pixel full cyan and full yellow, stored inverted: green.
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = cinfo.image_height = 16;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(16 * 4);
  for (int x = 0; x < 16; ++x) {
    row[x * 4 + 0] = 0;    // inverted cyan: full cyan
    row[x * 4 + 1] = 255;  // inverted magenta: none
    row[x * 4 + 2] = 0;    // inverted yellow: full yellow
    row[x * 4 + 3] = 255;  // inverted black: none
  }
  while (cinfo.next_scanline < 16) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);

  Raster r(24);
  JpegPicture::Load(bytes).Draw(r);
  const std::uint32_t c = r.pixels[1000];
  EXPECT_LE(c >> 16 & 0xFF, 4u);
  EXPECT_GE(c >> 8 & 0xFF, 250u);
  EXPECT_LE(c & 0xFF, 4u);
}

TEST(Jpeg, HugeClaimedSizeFailsBeforeDecoding) {
  // A small picture whose frame header claims 60000 x 60000 pixels.
  std::vector<std::uint8_t> bytes = Compress(16, 16, 3);
  const std::size_t sof = FindMarker(bytes, 0xC0, 0);
  ASSERT_NE(sof, std::string::npos);
  for (std::size_t at : {sof + 5, sof + 7}) {  // height, then width, big-endian
    bytes[at] = 60000 >> 8;
    bytes[at + 1] = 60000 & 0xFF;
  }
  const JpegPicture picture = JpegPicture::Load(bytes);
  EXPECT_EQ(picture.Width(), 60000);
  Raster r(24);
  EXPECT_EQ(MessageOf([&] { picture.Draw(r); }), JpegError(JERR_IMAGE_TOO_BIG));
}

// A small progressive gray picture followed by `extra` empty AC scans: a
// few bytes each, and each one a pass over the picture for the decoder.
std::vector<std::uint8_t> WithEmptyScans(int extra) {
  std::vector<std::uint8_t> bytes = Compress(64, 64, 1, true);
  const std::size_t eoi = FindMarker(bytes, 0xD9, 0);
  const std::uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00};
  std::vector<std::uint8_t> scans;
  for (int i = 0; i < extra; ++i) scans.insert(scans.end(), std::begin(scan), std::end(scan));
  bytes.insert(bytes.begin() + std::ptrdiff_t(eoi), scans.begin(), scans.end());
  return bytes;
}

TEST(Jpeg, MoreScansThanTheCapFailWithTheProgramsOwnMessage) {
  const std::string tooMany = "JPEG ﾌｧｲﾙのｽｷｬﾝが 500 を超えています";
  struct Case {
    int extra;
    std::string failure;
  } cases[] = {{10, "draw: no failure"}, {kMaxJpegScans + 1, "draw: " + tooMany}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    const std::vector<std::uint8_t> bytes = WithEmptyScans(c.extra);
    const Outcome inMemory = DrawFromMemory(bytes);
    EXPECT_EQ(inMemory.failure, c.failure);
    EXPECT_EQ(DrawFromFile(bytes), inMemory);
  }
}

TEST(Jpeg, CancelledDrawingStopsAndLeavesTheBackground) {
  const JpegPicture picture = JpegPicture::Load(Compress(380, 296, 3, true));
  Raster r(24);
  r.pixels[7] = 0xABCDEF;
  const std::vector<std::uint32_t> before = r.pixels;
  const std::atomic<bool> cancelled{true};
  EXPECT_FALSE(picture.Draw(r, -1, JpegMemoryLimit(), &cancelled));
  EXPECT_EQ(r.pixels, before);
  const std::atomic<bool> wanted{false};
  EXPECT_TRUE(picture.Draw(r, -1, JpegMemoryLimit(), &wanted));
  EXPECT_NE(r.pixels, before);
}

// Drawing streamed from a file gives what drawing the same bytes in memory
// gives, failures included; the file is read through a buffer smaller than
// the larger pictures here.
TEST(Jpeg, FileDrawsAsTheSameBytesInMemory) {
  const std::vector<std::uint8_t> whole = Compress(380, 296, 3);
  std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
  std::vector<std::uint8_t> damaged = whole;
  for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 40; ++i) damaged[i] ^= 0x5A;
  std::vector<std::uint8_t> badScan = Compress(64, 64, 3, true);
  badScan[FindMarker(badScan, 0xDA, 2) + 5] = 0x77;
  std::vector<std::uint8_t> headerCut = Compress(16, 16, 3);
  headerCut.resize(100);
  // An application marker the decoder skips, right before the scan and
  // across the end of the first buffer.
  std::vector<std::uint8_t> marked = whole;
  // APP15, 65000 bytes. Made at its full size: GCC 16 takes a resize of a
  // four-byte vector for a write out of its bounds (-Warray-bounds).
  std::vector<std::uint8_t> segment(65000 + 2, 0);
  segment[0] = 0xFF;
  segment[1] = 0xEF;
  segment[2] = 0xFD;
  segment[3] = 0xE8;
  const std::size_t scan = FindMarker(marked, 0xDA, 0);
  ASSERT_GT(scan + segment.size(), 64u * 1024);
  marked.insert(marked.begin() + std::ptrdiff_t(scan), segment.begin(), segment.end());
  const std::vector<std::uint8_t> tall = Compress(640, 6000, 3, true);
  ASSERT_GT(tall.size(), 3u * 64 * 1024);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"baseline", whole},
      {"larger than the buffer, progressive", tall},
      {"larger than the buffer, baseline", Compress(500, 3000, 3)},
      {"markers longer than the buffer", marked},
      {"grayscale", Compress(401, 77, 1)},
      {"cut in the scan data", cut},
      {"damaged scan data", damaged},
      {"decoder error in a later scan", badScan},
      {"cut in the header", headerCut},
      {"not a JPEG", std::vector<std::uint8_t>(300, 0x42)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome memory = DrawFromMemory(c.bytes);
    const Outcome file = DrawFromFile(c.bytes);
    EXPECT_EQ(file.failure, memory.failure);
    EXPECT_EQ(file.width, memory.width);
    EXPECT_EQ(file.height, memory.height);
    EXPECT_TRUE(file.pixels == memory.pixels);
  }
  // A picture loaded from a file cannot be drawn without it.
  MemoryFile file(whole);
  const JpegPicture picture = JpegPicture::LoadFile(file.Fd());
  Raster r(24);
  EXPECT_THROW(picture.Draw(r), std::invalid_argument);
}

std::vector<std::uint8_t> ReadFixture(const char* name) {
  std::ifstream in(std::string(RUMOKA_SOURCE_DIR) + "/tests/picture/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// gray_progressive.jpg: 120x500, progressive, gray with fine grain, made by
// cjpeg -grayscale -progressive -quality 80. gray_progressive_fs236.pgm is
// that file through djpeg -colors 236 -dither fs -pnm (one pass, as the
// library always quantizes gray; -onepass gives the same bytes).
TEST(Jpeg, GrayIsDitheredToTheLibrarysPaletteOfAtMost236Levels) {
  const std::vector<std::uint8_t> jpeg = ReadFixture("gray_progressive.jpg");
  const std::vector<std::uint8_t> pgm = ReadFixture("gray_progressive_fs236.pgm");
  const std::string header = "P5\n120 500\n255\n";
  ASSERT_EQ(std::string(pgm.begin(), pgm.begin() + std::ptrdiff_t(header.size())), header);
  std::vector<std::uint32_t> quantized;
  for (std::size_t i = header.size(); i < pgm.size(); ++i) quantized.push_back(pgm[i] * 0x010101u);
  ASSERT_EQ(quantized.size(), 120u * 500);

  // Shrunk to 296 rows: the dithering has to run through the rows the
  // stretch drops, or the kept rows come out different.
  const Outcome memory = DrawFromMemory(jpeg);
  EXPECT_EQ(memory.failure, "draw: no failure");
  EXPECT_TRUE(memory.pixels == ReferenceStretch(quantized, 120, 500));
  EXPECT_TRUE(DrawFromFile(jpeg) == memory);
  EXPECT_LE(std::set<std::uint32_t>(memory.pixels.begin(), memory.pixels.end()).size(), 236u);
  for (int depth : {16, 32}) {
    Raster r(depth);
    JpegPicture::Load(jpeg).Draw(r);
    EXPECT_EQ(r.pixels, ReferenceStretch(quantized, 120, 500, depth)) << depth;
  }
}

// color_420.jpg: 96x72, baseline, chroma halved both ways, made by cjpeg
// -quality 85 -sample 2x2; color_420.ppm is that file through djpeg -ppm.
// Bytes to pixels with fixed expectations, so a big-endian build shows it
// draws what amd64 does.
TEST(Jpeg, ColourDrawsAsTheLibrarysOwnDecoderGivesIt) {
  const std::vector<std::uint8_t> jpeg = ReadFixture("color_420.jpg");
  const std::vector<std::uint8_t> ppm = ReadFixture("color_420.ppm");
  const std::string header = "P6\n96 72\n255\n";
  ASSERT_EQ(std::string(ppm.begin(), ppm.begin() + std::ptrdiff_t(header.size())), header);
  std::vector<std::uint32_t> rgb;
  for (std::size_t i = header.size(); i + 2 < ppm.size(); i += 3) {
    rgb.push_back(std::uint32_t(ppm[i]) << 16 | std::uint32_t(ppm[i + 1]) << 8 | ppm[i + 2]);
  }
  ASSERT_EQ(rgb.size(), 96u * 72);
  const Outcome memory = DrawFromMemory(jpeg);
  EXPECT_EQ(memory.failure, "draw: no failure");
  EXPECT_TRUE(memory.pixels == ReferenceStretch(rgb, 96, 72));
  EXPECT_TRUE(DrawFromFile(jpeg) == memory);
}

// The decoder's large buffers are capped: a progressive picture whose
// coefficients do not fit fails with the decoder's error and draws nothing;
// with room enough it draws as usual, and the default limit gives that room.
TEST(Jpeg, MemoryLimitRefusesWhatDoesNotFitAndTheDefaultAdmitsAPhotograph) {
  // 1200x900 progressive at full chroma: 1200 * 900 * 3 coefficient
  // blocks of 2 bytes a pixel, about 6.2 MiB.
  const std::vector<std::uint8_t> bytes = Compress(1200, 900, 3, true, true);
  const JpegPicture picture = JpegPicture::Load(bytes);
  MemoryFile file(bytes);
  const JpegPicture filePicture = JpegPicture::LoadFile(file.Fd());
  Raster expected(24);
  picture.Draw(expected, -1, 8u << 20);
  for (int depth : {24, 8}) {
    SCOPED_TRACE(depth);
    Raster r(depth);
    r.pixels[3] = 0x345678;
    const std::vector<std::uint32_t> before = r.pixels;
    EXPECT_EQ(MessageOf([&] { picture.Draw(r, -1, 4u << 20); }), JpegError(JERR_NO_BACKING_STORE));
    EXPECT_EQ(MessageOf([&] { filePicture.Draw(r, file.Fd(), 4u << 20); }), JpegError(JERR_NO_BACKING_STORE));
    EXPECT_EQ(r.pixels, before);
  }
  Raster r(24);
  filePicture.Draw(r, file.Fd(), 8u << 20);
  EXPECT_EQ(r.pixels, expected.pixels);
  // The limit a drawing gets without asking: the picture fits in it, from
  // memory and from the file.
  Raster byDefault(24), fromFile(24);
  picture.Draw(byDefault);
  filePicture.Draw(fromFile, file.Fd());
  EXPECT_EQ(byDefault.pixels, expected.pixels);
  EXPECT_EQ(fromFile.pixels, expected.pixels);
}

// A 32-bit build on a machine of 8 GiB or more once wrapped the limit to
// nothing, and every progressive picture failed: whatever the machine's
// size, the default limit leaves room for one.
TEST(Jpeg, MemoryLimitOfLargeMachinesDoesNotWrap) {
  const std::vector<std::uint8_t> bytes = Compress(1200, 900, 3, true, true);
  const JpegPicture picture = JpegPicture::Load(bytes);
  Raster expected(24);
  picture.Draw(expected, -1, 8u << 20);
  for (const long gib : {1L, 4L, 8L, 12L, 64L, 1024L, 1L << 20}) {
    SCOPED_TRACE(gib);
    for (const long pageSize : {4096L, 65536L}) {
      const auto pages = static_cast<long>(
          std::min<std::uint64_t>((std::uint64_t(gib) << 30) / std::uint64_t(pageSize), LONG_MAX));
      Raster r(24);
      picture.Draw(r, -1, JpegMemoryLimitFor(pages, pageSize));
      EXPECT_EQ(r.pixels, expected.pixels);
    }
  }
}

}  // namespace
