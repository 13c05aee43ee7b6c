// How the background control puts its bitmap on the screen: opaque even on a
// surface with an alpha channel (as Wayland's buffers are), and at a device
// pixel ratio of 2 pixel-doubled rather than smoothed.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/background/background_image.h"

namespace {

// A one-pixel checkerboard: any smoothing or shift shows at once.
std::uint32_t Checker(int x, int y) { return ((x + y) % 2 == 0) ? 0x00C81E32u : 0x00145AF0u; }

TEST(ImagePaintTest, OpaqueAndPixelDoubledAtEveryScale) {
  BackgroundImage image;
  image.resize(380, 296);
  Raster& canvas = image.Canvas();
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x)
      canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] = Checker(x, y);

  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    QImage target(380 * scale, 296 * scale, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(scale);
    target.fill(Qt::transparent);
    image.render(&target);
    int wrong = 0;
    for (int y = 0; y < target.height(); ++y) {
      for (int x = 0; x < target.width(); ++x) {
        const QRgb expected = 0xFF000000u | Checker(x / scale, y / scale);
        if (target.pixel(x, y) != expected && ++wrong <= 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << target.pixel(x, y)
                        << ", not " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
