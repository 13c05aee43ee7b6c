// BMP reading: every common form, streamed row by row into the stretched
// background.
#include <algorithm>
#include <array>
#include <bit>
#include <new>

#include "base/errors.h"
#include "picture/bmp.h"
#include "picture/stretch_canvas.h"

namespace {

using codec_detail::StretchCanvas;

// Largest width or height accepted; far beyond any real picture, and it
// keeps one source row within a few megabytes.
constexpr std::int64_t kMaxSide = std::int64_t{1} << 20;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

[[noreturn]] void Invalid() { throw InvalidGraphicError(std::string(msg::kInvalidGraphic)); }
[[noreturn]] void ReadFailed() { throw ReadError(std::string(msg::kReadError)); }

std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// Counts what it consumes and never reads past the pixel data's end.
class Reader {
 public:
  explicit Reader(ByteSource& src) : src_(src) {}
  std::uint64_t Position() const { return pos_; }
  void SetLimit(std::uint64_t end) { limit_ = end; }

  std::size_t ReadSome(void* dst, std::size_t n) {
    n = std::size_t(std::min<std::uint64_t>(n, limit_ - pos_));
    std::size_t got = n ? src_.Read(dst, n) : 0;
    pos_ += got;
    return got;
  }
  void ReadExact(void* dst, std::size_t n) {
    if (ReadSome(dst, n) != n) ReadFailed();
  }
  std::uint64_t SkipSome(std::uint64_t n) {
    n = std::min(n, limit_ - pos_);
    std::uint64_t got = n ? src_.Skip(n) : 0;
    pos_ += got;
    return got;
  }
  void SkipExact(std::uint64_t n) {
    if (SkipSome(n) != n) ReadFailed();
  }

 private:
  ByteSource& src_;
  std::uint64_t pos_ = 0;
  std::uint64_t limit_ = UINT64_MAX;
};

// A colour mask of bit fields, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (m) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }
  std::uint32_t operator()(std::uint32_t px) const {
    if (!max) return 0;
    std::uint64_t v = (px & mask) >> shift;
    return std::uint32_t((v * 255 + max / 2) / max);
  }
};

struct Header {
  std::int64_t width = 0, height = 0;  // height as stored: negative is top-down
  unsigned bitCount = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t imageSize = 0;
  std::uint32_t colorsUsed = 0;
  bool os2 = false;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  bool hasMasks = false;
};

struct Picture {
  std::int64_t width, rows;
  bool bottomUp;
  unsigned bitCount;
  std::array<std::uint32_t, 256> palette{};
  std::size_t paletteSize = 0;
  Channel red, green, blue;

  std::uint32_t Indexed(std::uint32_t i) const { return i < paletteSize ? palette[i] : 0; }
  std::int64_t SourceRow(std::int64_t fileRow) const { return bottomUp ? rows - 1 - fileRow : fileRow; }
};

// Reads the file header, info header, masks and colour table; leaves the
// reader at the first byte of pixel data. Returns false for an empty file.
bool ReadHeaders(Reader& in, Header& h, Picture& pic) {
  std::uint8_t fh[14];
  std::size_t got = in.ReadSome(fh, sizeof fh);
  if (got == 0) return false;
  if (got < sizeof fh) ReadFailed();
  if (fh[0] != 'B' || fh[1] != 'M') Invalid();
  // Only the signature and the pixel-data offset of the file header count.
  const std::uint32_t dataOffset = U32(fh + 10);

  std::uint8_t ih[56] = {};
  in.ReadExact(ih, 4);
  const std::uint32_t infoSize = U32(ih);
  unsigned planes;
  if (infoSize == 12) {
    // OS/2 form: 16-bit unsigned width and height, planes, bit count.
    in.ReadExact(ih + 4, 8);
    h.width = U16(ih + 4);
    h.height = U16(ih + 6);
    planes = U16(ih + 8);
    h.bitCount = U16(ih + 10);
    h.os2 = true;
  } else if (infoSize >= 40) {
    // Windows form; the longer ones are read whole, used by their first
    // 40 bytes and the red, green and blue masks at 40..51.
    std::size_t used = std::min<std::uint32_t>(infoSize, 52);
    in.ReadExact(ih + 4, used - 4);
    in.SkipExact(infoSize - used);
    h.width = std::int32_t(U32(ih + 4));
    h.height = std::int32_t(U32(ih + 8));
    planes = U16(ih + 12);
    h.bitCount = U16(ih + 14);
    h.compression = U32(ih + 16);
    h.imageSize = U32(ih + 20);
    h.colorsUsed = U32(ih + 32);
    if (infoSize >= 52) {
      h.masks = {U32(ih + 40), U32(ih + 44), U32(ih + 48)};
      h.hasMasks = true;
    }
  } else {
    Invalid();
  }

  // Every value is checked before anything depends on it.
  if (planes != 1) Invalid();
  switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: Invalid();
  }
  switch (h.compression) {
    case kRgb: break;
    case kRle8:
      if (h.bitCount != 8) Invalid();
      break;
    case kRle4:
      if (h.bitCount != 4) Invalid();
      break;
    case kBitFields:
      if (h.bitCount != 16 && h.bitCount != 32) Invalid();
      break;
    default: Invalid();
  }
  const std::int64_t rows = h.height < 0 ? -h.height : h.height;
  if (h.width <= 0 || h.width > kMaxSide || rows == 0 || rows > kMaxSide) Invalid();

  pic.width = h.width;
  pic.rows = rows;
  pic.bottomUp = h.height > 0;
  pic.bitCount = h.bitCount;

  if (h.compression == kBitFields) {
    if (!h.hasMasks) {
      // With a 40-byte header the three masks follow it.
      std::uint8_t m[12];
      in.ReadExact(m, sizeof m);
      h.masks = {U32(m), U32(m + 4), U32(m + 8)};
    }
  } else if (h.bitCount == 16) {
    h.masks = {0x7C00, 0x03E0, 0x001F};
  } else if (h.bitCount == 32) {
    h.masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }
  if (h.bitCount == 16) {
    for (auto& m : h.masks) m &= 0xFFFF;
  }
  pic.red = Channel(h.masks[0]);
  pic.green = Channel(h.masks[1]);
  pic.blue = Channel(h.masks[2]);

  // The colour table: colours-used entries, or a full table for 1, 4 and 8
  // bits when that is 0. Only the first 256 can ever be indexed.
  std::uint64_t entries = h.colorsUsed ? h.colorsUsed : (h.bitCount <= 8 ? 1u << h.bitCount : 0);
  const unsigned entrySize = h.os2 ? 3 : 4;
  pic.paletteSize = std::size_t(std::min<std::uint64_t>(entries, 256));
  for (std::size_t i = 0; i < pic.paletteSize; ++i) {
    std::uint8_t e[4];
    in.ReadExact(e, entrySize);
    pic.palette[i] = std::uint32_t(e[2]) << 16 | std::uint32_t(e[1]) << 8 | e[0];
  }
  in.SkipExact((entries - pic.paletteSize) * entrySize);

  // The pixel-data offset is honoured when it points past the colour table
  // (some writers leave a gap there); an offset that points back into the
  // headers, 0 among them, is ignored and the data taken as following the
  // table. A gap that the file does not hold leaves no pixels, no failure.
  if (dataOffset > in.Position()) in.SkipSome(dataOffset - in.Position());

  const std::uint64_t rowBytes = ((std::uint64_t(h.width) * h.bitCount + 31) / 32) * 4;
  const std::uint64_t dataSize = h.imageSize ? h.imageSize : rowBytes * std::uint64_t(rows);
  in.SetLimit(in.Position() + dataSize);
  return true;
}

// Uncompressed and bit-field rows: sampled rows are read, the others skipped.
void DecodeRows(Reader& in, const Picture& pic, StretchCanvas& canvas) {
  const std::size_t rowBytes = std::size_t(((std::uint64_t(pic.width) * pic.bitCount + 31) / 32) * 4);
  std::vector<std::uint8_t> row(rowBytes);
  std::uint32_t samples[kBackgroundWidth];
  const std::int64_t* columns = canvas.SourceColumns();
  for (std::int64_t r = 0; r < pic.rows; ++r) {
    const std::int64_t sy = pic.SourceRow(r);
    if (!canvas.Wants(sy)) {
      if (in.SkipSome(rowBytes) < rowBytes) return;
      continue;
    }
    const std::size_t got = in.ReadSome(row.data(), rowBytes);
    if (got == 0) return;
    // A row cut short supplies the pixels whose bits are all there.
    const std::uint64_t suppliedBits = std::uint64_t(got) * 8;
    for (int x = 0; x < kBackgroundWidth; ++x) {
      const std::int64_t sx = columns[x];
      const std::uint64_t bit = std::uint64_t(sx) * pic.bitCount;
      std::uint32_t c = 0;
      if (bit + pic.bitCount <= suppliedBits) {
        const std::uint8_t* p = row.data() + bit / 8;
        switch (pic.bitCount) {
          case 1: c = pic.Indexed(*p >> (7 - bit % 8) & 1); break;
          case 4: c = pic.Indexed(bit % 8 ? *p & 0x0F : *p >> 4); break;
          case 8: c = pic.Indexed(*p); break;
          case 16: {
            std::uint32_t v = U16(p);
            c = pic.red(v) << 16 | pic.green(v) << 8 | pic.blue(v);
            break;
          }
          case 24: c = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]; break;
          case 32: {
            std::uint32_t v = U32(p);
            c = pic.red(v) << 16 | pic.green(v) << 8 | pic.blue(v);
            break;
          }
        }
      }
      samples[x] = c;
    }
    canvas.PutRow(sy, samples);
    if (got < rowBytes) return;
  }
}

// RLE8 and RLE4. Work is bounded by the bytes read plus the sampled pixels:
// a run touches only the destination columns it covers, and rows passed over
// by line ends and deltas cost nothing unless sampled.
void DecodeRunLength(Reader& in, const Picture& pic, StretchCanvas& canvas) {
  const bool rle4 = pic.bitCount == 4;
  const StretchMap& map = canvas.Map();
  const std::int64_t* columns = canvas.SourceColumns();
  std::uint32_t samples[kBackgroundWidth];
  std::fill(std::begin(samples), std::end(samples), 0);
  std::int64_t x = 0, r = 0;
  bool dirty = false;

  auto flush = [&] {
    if (dirty) {
      canvas.PutRow(pic.SourceRow(r), samples);
      std::fill(std::begin(samples), std::end(samples), 0);
      dirty = false;
    }
  };
  // Pixels x .. x+count-1 of the current row; colour k of the run is
  // first for even k and second for odd k.
  auto run = [&](std::int64_t count, std::uint32_t first, std::uint32_t second) {
    if (canvas.Wants(pic.SourceRow(r))) {
      auto [d0, d1] = map.DestColumns(x, x + count);
      for (int d = d0; d < d1; ++d) samples[d] = (columns[d] - x) % 2 ? second : first;
      if (d0 < d1) dirty = true;
    }
    x += count;
  };

  std::uint8_t pair[2];
  while (r < pic.rows) {
    if (in.ReadSome(pair, 2) != 2) break;
    if (pair[0] > 0) {
      if (rle4)
        run(pair[0], pic.Indexed(pair[1] >> 4), pic.Indexed(pair[1] & 0x0F));
      else
        run(pair[0], pic.Indexed(pair[1]), pic.Indexed(pair[1]));
      continue;
    }
    switch (pair[1]) {
      case 0:  // end of line
        flush();
        ++r;
        x = 0;
        break;
      case 1:  // end of picture
        flush();
        return;
      case 2: {  // delta: two bytes, columns to the right and rows onward in file order
        std::uint8_t d[2];
        if (in.ReadSome(d, 2) != 2) {
          flush();
          return;
        }
        if (d[1]) {
          flush();
          r += d[1];
        }
        x += d[0];
        break;
      }
      default: {  // absolute run of pair[1] pixels, padded to 16 bits
        const unsigned count = pair[1];
        const unsigned bytes = rle4 ? (count + 1) / 2 : count;
        std::uint8_t data[256];
        const std::size_t got = in.ReadSome(data, (bytes + 1) & ~1u);
        const unsigned pixels = std::min<unsigned>(count, unsigned(rle4 ? got * 2 : got));
        for (unsigned i = 0; i < pixels; ++i) {
          std::uint32_t index = rle4 ? (i % 2 ? data[i / 2] & 0x0F : data[i / 2] >> 4) : data[i];
          std::uint32_t c = pic.Indexed(index);
          run(1, c, c);
        }
        if (got < ((bytes + 1) & ~1u)) {
          flush();
          return;
        }
      }
    }
  }
  flush();
}

}  // namespace

void DrawBmp(ByteSource& src, Raster& dst) {
  try {
    Reader in(src);
    Header h;
    Picture pic;
    if (!ReadHeaders(in, h, pic)) return;
    StretchCanvas canvas(pic.width, pic.rows, dst.bitsPerPixel);
    if (h.compression == kRle8 || h.compression == kRle4)
      DecodeRunLength(in, pic, canvas);
    else
      DecodeRows(in, pic, canvas);
    canvas.MoveInto(dst);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}
