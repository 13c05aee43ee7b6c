// Draws one picture file into a fresh 380x296 background through the codec
// API, exactly as the window does, and exits: one process per measurement,
// so the process's peak RSS is this one drawing's.
//
//   picture_bench FILE [--depth BITS] [--hash] [--out FILE.bmp] [--phases]
//                      [--memory-limit MIB]
//
// A .bmp is streamed from the file (DrawBmp over a FileSource); a .jpg has
// its header parsed (JpegPicture::LoadFile) and is then streamed from the
// file again by Draw. --hash prints a hash of the drawn pixels,
// --out writes them as the program's saved-background BMP, --phases prints
// the milliseconds of each step to stderr, --memory-limit sets the JPEG
// decoder's memory limit instead of the machine's default.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "picture/bmp.h"
#include "picture/bmp_writer.h"
#include "picture/byte_source.h"
#include "picture/jpeg.h"
#include "picture/picture_kind.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: picture_bench FILE [--depth BITS] [--hash] [--out FILE.bmp] [--phases] "
                 "[--memory-limit MIB]\n");
    return 2;
  }
  const char* path = argv[1];
  int depth = 24;
  bool hash = false;
  const char* out = nullptr;
  bool phases = false;
  std::size_t memoryLimit = JpegMemoryLimit();
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--depth") && i + 1 < argc)
      depth = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--hash"))
      hash = true;
    else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
      out = argv[++i];
    else if (!std::strcmp(argv[i], "--phases"))
      phases = true;
    else if (!std::strcmp(argv[i], "--memory-limit") && i + 1 < argc)
      memoryLimit = std::size_t(std::strtoull(argv[++i], nullptr, 10)) << 20;
    else {
      std::fprintf(stderr, "picture_bench: unknown argument %s\n", argv[i]);
      return 2;
    }
  }

  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(path);
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  // Wall and CPU (user + system) time of each step: on a busy machine the
  // CPU time is the steadier figure.
  auto cpuMs = [] {
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  };
  Clock::time_point mark = Clock::now();
  double cpuMark = cpuMs();
  auto phase = [&](const char* name) {
    const Clock::time_point now = Clock::now();
    const double cpu = cpuMs();
    if (phases)
      std::fprintf(stderr, "%s %.1f ms (cpu %.1f ms)\n", name,
                   std::chrono::duration<double, std::milli>(now - mark).count(), cpu - cpuMark);
    mark = now;
    cpuMark = cpu;
  };
  Raster raster(depth);
  try {
    switch (KindByExtension(path)) {
      case PictureKind::pkBitmap: {
        FileSource source(fd);
        DrawBmp(source, raster);
        phase("read+draw");
        break;
      }
      case PictureKind::pkJpeg: {
        JpegPicture picture = JpegPicture::LoadFile(fd);
        phase("load");
        picture.Draw(raster, fd, memoryLimit);
        phase("draw");
        break;
      }
      case PictureKind::pkNone:
        std::fprintf(stderr, "picture_bench: %s is neither .bmp nor .jpg\n", path);
        return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "picture_bench: %s: %s\n", path, e.what());
    return 1;
  }
  ::close(fd);

  if (hash) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the pixels
    for (std::uint32_t px : raster.pixels)
      for (int k = 0; k < 4; ++k) h = (h ^ ((px >> (8 * k)) & 0xFF)) * 1099511628211ull;
    std::printf("%016llx\n", static_cast<unsigned long long>(h));
  }
  if (out) {
    const std::vector<std::uint8_t> bmp = EncodeBmp(raster);
    std::FILE* f = std::fopen(out, "wb");
    if (!f || std::fwrite(bmp.data(), 1, bmp.size(), f) != bmp.size() || std::fclose(f) != 0) {
      std::perror(out);
      return 1;
    }
  }
  return 0;
}
