#include "ui/background/background_image.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <new>

#include "base/errors.h"
#include "ui/accessibility/accessibility.h"

int DisplayDepth() {
  // Decided once, but only once there is a screen to ask.
  static int decided = 0;
  if (decided == 0) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) decided = NormalisedDepth(screen->depth());
    }
    if (decided == 0) return 24;
  }
  return decided;
}

BackgroundImage::BackgroundImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  SetAccessibleRole(this, QAccessible::Graphic);
  setFixedSize(kBackgroundWidth, kBackgroundHeight);
  // Beneath every key and display of the window.
  if (parent != nullptr) lower();
}

BackgroundImage::~BackgroundImage() = default;

Raster& BackgroundImage::Canvas() {
  if (!bitmap_) {
    try {
      bitmap_ = std::make_unique<Raster>(DisplayDepth());
    } catch (const std::bad_alloc&) {
      ThrowOutOfMemory();
    }
  }
  // Callers draw into the canvas and return to the event loop before the
  // repaint runs, so it shows what they drew.
  update();
  return *bitmap_;
}

void BackgroundImage::Adopt(Raster&& raster) {
  try {
    if (bitmap_) {
      *bitmap_ = std::move(raster);
    } else {
      bitmap_ = std::make_unique<Raster>(std::move(raster));
    }
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  update();
}

void BackgroundImage::paintEvent(QPaintEvent* event) {
  if (!bitmap_) return;
  const Raster& r = *bitmap_;
  if (r.width <= 0 || r.height <= 0 ||
      r.pixels.size() < static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height)) {
    return;
  }
  // Pixels are 0x00RRGGBB, but Qt's RGB32 wants 0xFF in the top byte: on a
  // surface with an alpha channel (Wayland's buffers) a 0 there would leave
  // the picture transparent. Only the rows being repainted are copied, a
  // band at a time: a band is small enough to come from the heap, where a
  // whole copy would be fresh memory for every paint.
  const QRect area = event->rect() & QRect(0, 0, r.width, r.height);
  if (area.isEmpty()) return;
  constexpr int kBandRows = 32;
  QImage band(area.width(), std::min(kBandRows, area.height()), QImage::Format_RGB32);
  QPainter painter(this);
  // Unscaled in logical pixels; at a device pixel ratio of 2 each pixel is
  // doubled rather than smoothed.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
    const int rows = std::min(kBandRows, area.bottom() + 1 - top);
    for (int y = 0; y < rows; ++y) {
      const std::uint32_t* from = r.pixels.data() + static_cast<std::size_t>(top + y) * r.width + area.left();
      auto* to = reinterpret_cast<std::uint32_t*>(band.scanLine(y));
      for (int x = 0; x < area.width(); ++x) to[x] = from[x] | 0xFF000000u;
    }
    painter.drawImage(QPoint(area.left(), top), band, QRect(0, 0, area.width(), rows));
  }
}
