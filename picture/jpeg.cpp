// JPEG decoding through libjpeg's C interface. The library reports errors by
// calling error_exit, which must not return: ours longjmps back to the one
// function that called setjmp, and that function turns the error into JpegDecodeError.
// Whatever the longjmp passes over holds nothing with a destructor; the
// decompressor itself is released by an RAII holder further out.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <unistd.h>

#include <jerror.h>
#include <jpeglib.h>

#include "base/errors.h"
#include "base/read_some.h"
#include "picture/jpeg.h"
#include "picture/stretch_canvas.h"

namespace {

using codec_detail::StretchCanvas;

// Why a decode was stopped from outside the library's own errors.
enum class Stop { kNone, kCancelled, kTooManyScans };

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so the library's pointer is also ours
  std::jmp_buf jump;
  Stop stop = Stop::kNone;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
// Warnings (damaged data the decoder works around) are ignored, never printed.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ++cinfo->err->num_warnings;
}
void OutputMessage(j_common_ptr) {}

struct Decompressor {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};

  Decompressor() {
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
  }
  // Safe also when creation failed halfway: the library checks its pool.
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

[[noreturn]] void ThrowJpeg(int code) {
  throw JpegDecodeError(msg::Format(msg::kJpegError, std::to_string(code)));
}

// Called by the library at every scan and every row of a pass. A picture's
// work is bounded by its size only as long as its scans are: a progressive
// file of empty scans costs a pass over the whole coefficient buffer each,
// for a few bytes. Capped as libjpeg-turbo's own tools cap it; a caller
// that no longer wants the picture stops it here too.
struct Progress {
  jpeg_progress_mgr pub;  // first, so the library's pointer is also ours
  const std::atomic<bool>* cancel = nullptr;

  static void Monitor(j_common_ptr cinfo) {
    const Progress& self = *reinterpret_cast<const Progress*>(cinfo->progress);
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (self.cancel != nullptr && self.cancel->load(std::memory_order_relaxed)) {
      err->stop = Stop::kCancelled;
    } else if (cinfo->is_decompressor &&
               reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
      err->stop = Stop::kTooManyScans;
    } else {
      return;
    }
    ErrorExit(cinfo);
  }
  explicit Progress(const std::atomic<bool>* flag) : pub{}, cancel(flag) { pub.progress_monitor = Monitor; }
};

// Runs body(d, context) with d's error manager armed. Returns -1 when the
// body completes, the library's message number when it fails. C++
// exceptions from the body pass through unchanged.
using Body = void (*)(Decompressor&, void*);
int RunGuarded(Decompressor& d, Body body, void* context) {
  if (setjmp(d.err.jump)) return d.err.pub.msg_code;
  body(d, context);
  return -1;
}

// A source manager that streams an open file through a buffer, read from
// the file's start. Like the library's stdio source, an empty file is the
// empty-input error and a file that ends early gets an end marker and a
// warning; a failing read stops the decoder and is reported as such.
struct FileInput {
  jpeg_source_mgr pub;  // first, so the library's pointer is also ours
  int fd;
  bool readFailed = false;
  bool startOfFile = true;
  // Past the end a read only finds the end again, and skipping a long
  // marker there asks for a refill every two bytes: no system call each.
  bool atEnd = false;
  JOCTET buffer[64 * 1024];

  static FileInput& Of(j_decompress_ptr cinfo) { return *reinterpret_cast<FileInput*>(cinfo->src); }

  static void Init(j_decompress_ptr) {}
  static void Term(j_decompress_ptr) {}
  static boolean Fill(j_decompress_ptr cinfo) {
    FileInput& in = Of(cinfo);
    ssize_t got = in.atEnd ? 0 : ReadRetrying(in.fd, in.buffer, sizeof in.buffer);
    if (got < 0) {
      in.readFailed = true;
      ERREXIT(cinfo, JERR_FILE_READ);
    }
    if (got == 0) {
      in.atEnd = true;
      if (in.startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
      WARNMS(cinfo, JWRN_JPEG_EOF);
      in.buffer[0] = 0xFF;
      in.buffer[1] = JPEG_EOI;
      got = 2;
    }
    in.pub.next_input_byte = in.buffer;
    in.pub.bytes_in_buffer = std::size_t(got);
    in.startOfFile = false;
    return TRUE;
  }
  static void Skip(j_decompress_ptr cinfo, long count) {
    FileInput& in = Of(cinfo);
    if (count <= 0) return;
    while (std::size_t(count) > in.pub.bytes_in_buffer) {
      count -= long(in.pub.bytes_in_buffer);
      Fill(cinfo);
    }
    in.pub.next_input_byte += count;
    in.pub.bytes_in_buffer -= std::size_t(count);
  }

  explicit FileInput(int file) : pub{}, fd(file) {
    pub.init_source = Init;
    pub.fill_input_buffer = Fill;
    pub.skip_input_data = Skip;
    pub.resync_to_restart = jpeg_resync_to_restart;
    pub.term_source = Term;
  }
};

// Where a decoder reads from: bytes in memory (a null pointer for none: the
// library then reports its empty-input error) or a file.
struct Input {
  const std::vector<std::uint8_t>* bytes = nullptr;
  FileInput* file = nullptr;
  std::size_t memoryLimit = JpegMemoryLimit();
  Progress* progress = nullptr;
};

void Open(Decompressor& d, const Input& input) {
  jpeg_create_decompress(&d.cinfo);
  // At least one byte: the library takes 0 as no limit at all.
  d.cinfo.mem->max_memory_to_use = long(std::clamp<std::size_t>(input.memoryLimit, 1, LONG_MAX));
  if (input.progress != nullptr) d.cinfo.progress = &input.progress->pub;
  if (input.file) {
    d.cinfo.src = &input.file->pub;
  } else {
    const std::vector<std::uint8_t>& bytes = *input.bytes;
    jpeg_mem_src(&d.cinfo, bytes.empty() ? nullptr : bytes.data(), static_cast<unsigned long>(bytes.size()));
  }
}

// Runs body with the input's decoder; a failing file read becomes
// ReadError, too many scans their own JpegDecodeError, any other error JpegDecodeError with the
// library's message number. False when the caller cancelled it.
bool Decode(const Input& input, Body body, void* context) {
  Decompressor d;
  const int code = RunGuarded(d, body, context);
  if (code < 0) return true;
  if (d.err.stop == Stop::kCancelled) return false;
  if (d.err.stop == Stop::kTooManyScans)
    throw JpegDecodeError(msg::Format(msg::kJpegTooManyScans, std::to_string(kMaxJpegScans)));
  if (input.file && input.file->readFailed) throw ReadError(std::string(msg::kReadError));
  ThrowJpeg(code);
}

// Reads the file again from its start.
void Rewind(int fd) {
  if (::lseek(fd, 0, SEEK_SET) != 0) throw ReadError(std::string(msg::kReadError));
}

struct LoadContext {
  Input input;
  int width = 0, height = 0;
};

void LoadBody(Decompressor& d, void* context) {
  auto* ctx = static_cast<LoadContext*>(context);
  Open(d, ctx->input);
  jpeg_read_header(&d.cinfo, TRUE);
  ctx->width = int(d.cinfo.image_width);
  ctx->height = int(d.cinfo.image_height);
}

struct DrawContext {
  Input input;
  int depth;
  std::optional<StretchCanvas> canvas;
  std::uint32_t colormap[256];  // the library's palette, as 0x00RRGGBB
  std::uint32_t samples[kBackgroundWidth];

  // Colours of the destination columns from one decoded scanline.
  // Out of line (one call a row), so that the fuzz build can leave this
  // per-pixel loop out of its coverage tracing (fuzz/coverage_ignorelist.txt).
  [[gnu::noinline]] void Sample(const jpeg_decompress_struct& cinfo, const JSAMPLE* line) {
    const std::int64_t* columns = canvas->SourceColumns();
    const int n = cinfo.output_components;
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    // Adobe's CMYK files store the components inverted.
    const bool inverted = cinfo.saw_Adobe_marker;
    for (int x = 0; x < kBackgroundWidth; ++x) {
      const JSAMPLE* p = line + columns[x] * n;
      std::uint32_t r, g, b;
      if (cinfo.quantize_colors) {
        samples[x] = colormap[p[0]];
        continue;
      }
      if (cmyk) {
        std::uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        r = c * k / 255, g = m * k / 255, b = y * k / 255;
      } else if (n >= 3) {
        r = p[0], g = p[1], b = p[2];
      } else {
        r = g = b = p[0];
      }
      samples[x] = r << 16 | g << 8 | b;
    }
  }
};

void DrawBody(Decompressor& d, void* context) {
  auto* ctx = static_cast<DrawContext*>(context);
  jpeg_decompress_struct& cinfo = d.cinfo;
  Open(d, ctx->input);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0) ERREXIT(&cinfo, JERR_EMPTY_IMAGE);
  if (cinfo.image_width > JPEG_MAX_DIMENSION || cinfo.image_height > JPEG_MAX_DIMENSION ||
      std::uint64_t(cinfo.image_width) * cinfo.image_height > kMaxJpegPixels)
    ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);

  // Full size, accurate integer IDCT, block smoothing, one final pass.
  cinfo.scale_num = cinfo.scale_denom = 1;
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_block_smoothing = TRUE;
  cinfo.buffered_image = FALSE;
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: cinfo.out_color_space = JCS_GRAYSCALE; break;
    case JCS_YCbCr:
    case JCS_RGB: cinfo.out_color_space = JCS_RGB; break;
    case JCS_CMYK:
    case JCS_YCCK: cinfo.out_color_space = JCS_CMYK; break;
    default: cinfo.out_color_space = JCS_UNKNOWN; break;
  }
  // A grayscale picture always, and any picture on a palette display, gets
  // the library's palette of at most 236 entries, Floyd-Steinberg dithered;
  // colour in two passes, gray in the one pass the library has for it.
  const bool gray = cinfo.out_color_space == JCS_GRAYSCALE;
  if (gray || (ctx->depth <= 8 && cinfo.out_color_space == JCS_RGB)) {
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 236;
    cinfo.dither_mode = JDITHER_FS;
    cinfo.two_pass_quantize = !gray;
  }

  jpeg_start_decompress(&cinfo);
  ctx->canvas.emplace(cinfo.output_width, cinfo.output_height, ctx->depth);
  if (cinfo.quantize_colors) {
    for (int i = 0; i < cinfo.actual_number_of_colors && i < 256; ++i) {
      const std::uint32_t r = cinfo.colormap[0][i];
      const std::uint32_t g = cinfo.out_color_components >= 3 ? cinfo.colormap[1][i] : r;
      const std::uint32_t b = cinfo.out_color_components >= 3 ? cinfo.colormap[2][i] : r;
      ctx->colormap[i] = r << 16 | g << 8 | b;
    }
  }
  // One scanline at a time; only the sampled ones are kept. Rows between
  // them are skipped, which spares their colour conversion and, for whole
  // block rows, their inverse DCT; the library still reads their data and
  // keeps the context the next rows are smoothed and upsampled from. Not
  // with dithering, whose error runs on from row to row.
  JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
  const bool skipRows = !cinfo.quantize_colors;
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION y = cinfo.output_scanline;
    if (skipRows && !ctx->canvas->Wants(y)) {
      JDIMENSION next = y + 1;
      while (next < cinfo.output_height && !ctx->canvas->Wants(next)) ++next;
      if (jpeg_skip_scanlines(&cinfo, next - y) != next - y) break;
      continue;
    }
    if (jpeg_read_scanlines(&cinfo, line, 1) != 1) break;
    if (ctx->canvas->Wants(y)) {
      ctx->Sample(cinfo, line[0]);
      ctx->canvas->PutRow(y, ctx->samples);
    }
  }
  jpeg_finish_decompress(&cinfo);
}

}  // namespace

JpegPicture JpegPicture::Load(std::vector<std::uint8_t> bytes) {
  JpegPicture picture;
  if (!bytes.empty()) {
    LoadContext ctx{{&bytes, nullptr}};
    try {
      Decode(ctx.input, LoadBody, &ctx);
    } catch (const std::bad_alloc&) {
      ThrowOutOfMemory();
    }
    picture.width_ = ctx.width;
    picture.height_ = ctx.height;
  }
  picture.bytes_ = std::move(bytes);
  return picture;
}

JpegPicture JpegPicture::LoadFile(int fd) {
  JpegPicture picture;
  picture.from_file_ = true;
  try {
    // An empty file is taken as it is, as empty bytes are.
    unsigned char first;
    const ssize_t got = PreadRetrying(fd, &first, 1, 0);
    if (got < 0) throw ReadError(std::string(msg::kReadError));
    if (got == 0) return picture;
    Rewind(fd);
    auto file = std::make_unique<FileInput>(fd);
    LoadContext ctx{{nullptr, file.get()}};
    Decode(ctx.input, LoadBody, &ctx);
    picture.width_ = ctx.width;
    picture.height_ = ctx.height;
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  return picture;
}

std::size_t JpegMemoryLimitFor(long pages, long pageSize) {
  if (pages <= 0 || pageSize <= 0) return std::size_t{200} << 20;
  // In 64 bits: half of 8 GiB or more does not fit a 32-bit size_t, and
  // wrapped it would refuse every progressive picture.
  const std::uint64_t half = std::uint64_t(pages) / 2 * std::uint64_t(pageSize);
  return std::size_t(std::min<std::uint64_t>(half, SIZE_MAX));
}

std::size_t JpegMemoryLimit() {
  // Half the machine's memory: room for a large progressive photograph's
  // coefficients, while a picture that cannot fit still fails cleanly.
  static const std::size_t limit = JpegMemoryLimitFor(::sysconf(_SC_PHYS_PAGES), ::sysconf(_SC_PAGESIZE));
  return limit;
}

bool JpegPicture::Draw(Raster& dst, int fd, std::size_t memoryLimit, const std::atomic<bool>* cancel) const {
  if (from_file_ && fd < 0) throw std::invalid_argument("JpegPicture::Draw: a file picture needs its file");
  try {
    std::unique_ptr<FileInput> file;
    if (from_file_) {
      Rewind(fd);
      file = std::make_unique<FileInput>(fd);
    }
    Progress progress(cancel);
    DrawContext ctx{{from_file_ ? nullptr : &bytes_, file.get(), memoryLimit, &progress},
                    dst.bitsPerPixel,
                    std::nullopt,
                    {},
                    {}};
    if (!Decode(ctx.input, DrawBody, &ctx)) return false;
    ctx.canvas->MoveInto(dst);
    return true;
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}
