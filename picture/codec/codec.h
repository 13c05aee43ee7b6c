// Picture codecs without any toolkit: BMP reading and writing, JPEG decoding
// through libjpeg, and the stretched draw that puts any picture into the
// fixed-size background. Decoders read from a ByteSource and draw straight
// into a Raster, keeping only the rows and columns the stretch samples, so a
// huge picture never costs more than one row of memory (a progressive JPEG
// also needs the decoder's coefficient buffer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"

inline constexpr int kBackgroundWidth = 380;
inline constexpr int kBackgroundHeight = 296;

// The background bitmap: 380 by 296 at the display's depth. Pixels are
// 0x00RRGGBB, top row first, already reduced to what the depth can show.
struct Raster {
  explicit Raster(int bitsPerPixel = 24);
  int width = kBackgroundWidth;
  int height = kBackgroundHeight;
  int bitsPerPixel = 24;  // 8, 16, 24 or 32
  std::vector<std::uint32_t> pixels;  // every pixel white at creation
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

// Draws a BMP stretched over the whole of dst. Throws EInvalidGraphic,
// EReadError or EOSError; dst is unchanged on failure. Zero bytes are an
// empty picture that draws nothing.
void DrawBmp(ByteSource& src, Raster& dst);

// A loaded JPEG: the file's bytes and its parsed header, decoded at drawing.
class JpegPicture {
 public:
  // Parses the header; throws EJPEG when it cannot. Empty input is accepted
  // here and fails at drawing, as the decoder finds no data.
  static JpegPicture Load(std::vector<std::uint8_t> bytes);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Decodes in full and draws stretched over dst; throws EJPEG, and leaves
  // dst unchanged on failure. Decoder warnings are ignored.
  void Draw(Raster& dst) const;

 private:
  std::vector<std::uint8_t> bytes_;
  int width_ = 0;
  int height_ = 0;
};

// The saved-background file: an uncompressed bottom-up BMP at dst's depth.
std::vector<std::uint8_t> EncodeBmp(const Raster& raster);

enum class PictureKind { None, Bitmap, Jpeg };
// By the last extension of the path: ".BMP" or ".JPG", letters a-z only
// compared without case; a period before the last "/" does not count.
PictureKind KindByExtension(std::string_view path);
