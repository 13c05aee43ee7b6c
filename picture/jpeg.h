// The JPEG decoder, through libjpeg: parses a picture's header, then decodes
// it stretched over the background, keeping only the rows the stretch
// samples (a progressive JPEG also needs the decoder's coefficient buffer).
// It does not open files: it reads bytes in memory or a descriptor the
// caller keeps open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/raster.h"

// The JPEG decoder's default memory limit: half the machine's memory.
std::size_t JpegMemoryLimit();

// A loaded JPEG: its parsed header, decoded at drawing, either from bytes in
// memory or from an open file that is read again from its start.
class JpegPicture {
 public:
  // Parses the header; throws JpegDecodeError when it cannot. Empty input is accepted
  // here and fails at drawing, as the decoder finds no data.
  static JpegPicture Load(std::vector<std::uint8_t> bytes);
  // The same for an open regular file, read from its start. Keeps no bytes:
  // drawing streams the file again. Also throws ReadError.
  static JpegPicture LoadFile(int fd);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Decodes in full and draws stretched over dst; throws JpegDecodeError (or
  // OutOfMemoryError, or ReadError for a file), and leaves dst unchanged on
  // failure. Decoder warnings are ignored. A picture loaded from a file is
  // decoded from fd, the same file, read again from its start. The
  // decoder's large buffers (a progressive picture's coefficients, the
  // two-pass palette's whole picture) may take up to memoryLimit bytes; a
  // picture that needs more fails with the decoder's error.
  void Draw(Raster& dst, int fd = -1, std::size_t memoryLimit = JpegMemoryLimit()) const;

 private:
  std::vector<std::uint8_t> bytes_;
  bool from_file_ = false;
  int width_ = 0;
  int height_ = 0;
};

// Pictures larger than this many pixels are refused by the JPEG decoder
// (JpegDecodeError with the decoder's too-big error number), so that a tiny file that
// claims a huge size cannot keep the program busy for minutes.
inline constexpr std::uint64_t kMaxJpegPixels = std::uint64_t{1} << 28;
