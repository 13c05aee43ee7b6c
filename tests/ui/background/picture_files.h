// Picture files for the background room's tests: patterns, BMP and JPEG
// files written into a folder of the test's own, and a background to draw on.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "picture/bmp_writer.h"
#include "picture/raster.h"
#include "ui/background/background_image.h"

// Readable QStrings in failure messages (found by argument-dependent lookup).
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace picture_files {

using Bytes = std::vector<std::uint8_t>;

// A picture whose every pixel differs from its neighbours, so a shifted or
// mirrored row shows.
inline Raster Pattern(int depth = 24) {
  Raster r(depth);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      r.pixels[std::size_t(y) * r.width + x] = std::uint32_t(x & 0xFF) << 16 | std::uint32_t(y & 0xFF) << 8 |
                                               std::uint32_t((x >> 8) * 64 + (y >> 8) * 16);
  return r;
}

inline Raster Solid(std::uint32_t rgb) {
  Raster r(24);
  std::fill(r.pixels.begin(), r.pixels.end(), rgb);
  return r;
}

inline void WriteFile(const QString& path, const Bytes& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << path.toStdString();
}

inline void WriteFile(const QString& path, std::string_view text) {
  WriteFile(path, Bytes(text.begin(), text.end()));
}

inline Bytes ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteJpeg(const QString& path, QRgb colour) {
  QImage image(kBackgroundWidth, kBackgroundHeight, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(path, "JPG", 100));
}

// The message of the failure F throws, or a text that says what happened instead.
template <class E, class F>
std::string FailureOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  } catch (const Exception& e) {
    return std::string("unexpected ") + e.ClassName() + ": " + e.Message();
  }
  return "no failure";
}

inline bool AllPixels(const Raster& r, std::uint32_t rgb) {
  return std::all_of(r.pixels.begin(), r.pixels.end(), [rgb](std::uint32_t p) { return p == rgb; });
}

class BackgroundTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  QString WriteBmp(const char* name, const Raster& r) {
    WriteFile(Path(name), EncodeBmp(r));
    return Path(name);
  }
  QTemporaryDir dir;
  BackgroundImage image;
};

}  // namespace picture_files
