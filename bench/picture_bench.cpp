// Draws one picture file into a fresh 380x296 background through the codec
// API, exactly as the window does, and exits: one process per measurement,
// so the process's peak RSS is this one drawing's.
//
//   picture_bench FILE [--depth BITS] [--hash] [--out FILE.bmp]
//
// A .bmp is streamed from the file (DrawBmp over a FileSource); a .jpg is
// read whole and then decoded (JpegPicture::Load, then Draw), as the JPEG
// holder keeps the file's bytes. --hash prints a hash of the drawn pixels,
// --out writes them as the program's saved-background BMP.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "picture/codec/codec.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: picture_bench FILE [--depth BITS] [--hash] [--out FILE.bmp]\n");
    return 2;
  }
  const char* path = argv[1];
  int depth = 24;
  bool hash = false;
  const char* out = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--depth") && i + 1 < argc) depth = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--hash")) hash = true;
    else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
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
  Raster raster(depth);
  try {
    switch (KindByExtension(path)) {
      case PictureKind::Bitmap: {
        FileSource source(fd);
        DrawBmp(source, raster);
        break;
      }
      case PictureKind::Jpeg: {
        JpegPicture picture = JpegPicture::Load(ReadWholeFile(fd));
        picture.Draw(raster);
        break;
      }
      case PictureKind::None:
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
