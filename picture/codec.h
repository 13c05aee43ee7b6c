// Picture codecs without any toolkit: BMP reading and writing, JPEG decoding
// through libjpeg, and the stretched draw that puts any picture into the
// fixed-size background. Decoders read from a ByteSource and draw straight
// into a Raster, keeping only the rows and columns the stretch samples, so a
// huge picture never costs more than one row of memory (a progressive JPEG
// also needs the decoder's coefficient buffer).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"

inline constexpr int kBackgroundWidth = 380;
inline constexpr int kBackgroundHeight = 296;

// The background bitmap: 380 by 296 at the display's depth. Pixels are
// 0x00RRGGBB, top row first, already reduced to what the depth can show.
struct Raster {
  // Depths other than 8, 16, 24 and 32 are taken as the nearest of those
  // that can show them: up to 8 as 8, 15 as 16, 25 and more as 32.
  explicit Raster(int bitsPerPixel = 24);
  int width = kBackgroundWidth;
  int height = kBackgroundHeight;
  int bitsPerPixel = 24;  // 8, 16, 24 or 32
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

// The stretched draw's nearest sampling of a srcW x srcH picture onto a
// dstW x dstH target: destination column x shows source column
// floor(x * srcW / dstW), row y source row floor(y * srcH / dstH). Shrinking
// drops rows and columns, enlarging repeats them, equal sizes copy.
class StretchMap {
 public:
  StretchMap(std::int64_t srcW, std::int64_t srcH, int dstW = kBackgroundWidth,
             int dstH = kBackgroundHeight);
  std::int64_t SourceColumn(int x) const { return x * srcW_ / dstW_; }
  std::int64_t SourceRow(int y) const { return y * srcH_ / dstH_; }
  // The destination columns [first, second) that show source columns
  // [sx0, sx1); empty when none of those columns is sampled.
  std::pair<int, int> DestColumns(std::int64_t sx0, std::int64_t sx1) const;
  // The destination rows [first, second) that show source row sy.
  std::pair<int, int> DestRows(std::int64_t sy) const;

 private:
  std::int64_t srcW_, srcH_;
  int dstW_, dstH_;
};

// Sequential input with skipping; Read returns fewer bytes only at the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t Read(void* dst, std::size_t n) = 0;
  virtual std::uint64_t Skip(std::uint64_t n);  // returns bytes skipped
};

class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(void* dst, std::size_t n) override;
  std::uint64_t Skip(std::uint64_t n) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Reads an open POSIX file descriptor in chunks from its current position;
// the descriptor stays the caller's to close. A failing read throws
// EReadError. Skips seek when the descriptor is a regular file.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd);
  std::size_t Read(void* dst, std::size_t n) override;
  std::uint64_t Skip(std::uint64_t n) override;

 private:
  bool Fill();
  int fd_;
  bool seekable_ = false;
  std::uint64_t remaining_ = 0;  // bytes left in the file when seekable_
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0, end_ = 0;
};

// Draws a BMP stretched over the whole of dst. Throws EInvalidGraphic,
// EReadError or EOutOfMemory; dst is unchanged on failure. Zero bytes are an
// empty picture that draws nothing.
void DrawBmp(ByteSource& src, Raster& dst);

// A loaded JPEG: its parsed header, decoded at drawing, either from bytes in
// memory or from an open file that is read again from its start.
class JpegPicture {
 public:
  // Parses the header; throws EJPEG when it cannot. Empty input is accepted
  // here and fails at drawing, as the decoder finds no data.
  static JpegPicture Load(std::vector<std::uint8_t> bytes);
  // The same for an open regular file, read from its start. Keeps no bytes:
  // drawing streams the file again. Also throws EReadError.
  static JpegPicture LoadFile(int fd);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Decodes in full and draws stretched over dst; throws EJPEG (or
  // EOutOfMemory, or EReadError for a file), and leaves dst unchanged on
  // failure. Decoder warnings are ignored. A picture loaded from a file is
  // decoded from fd, the same file, read again from its start.
  void Draw(Raster& dst, int fd = -1) const;

 private:
  std::vector<std::uint8_t> bytes_;
  bool fromFile_ = false;
  int width_ = 0;
  int height_ = 0;
};

// Pictures larger than this many pixels are refused by the JPEG decoder
// (EJPEG with the decoder's too-big error number), so that a tiny file that
// claims a huge size cannot keep the program busy for minutes.
inline constexpr std::uint64_t kMaxJpegPixels = std::uint64_t{1} << 28;

// The saved-background file: an uncompressed bottom-up BMP at the raster's
// depth (a 256-entry table of Palette8 at 8 bits per pixel).
std::vector<std::uint8_t> EncodeBmp(const Raster& raster);

enum class PictureKind { None, Bitmap, Jpeg };
// By the last extension of the path: ".BMP" or ".JPG", letters a-z only
// compared without case; a period before the last "/" does not count.
PictureKind KindByExtension(std::string_view path);
