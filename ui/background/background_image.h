// The background picture control (the window's Background) and its bitmap,
// at the depth of the display. Drawing into it is draw_picture.h's.
#pragma once

#include <QWidget>
#include <memory>

#include "picture/raster.h"

// Bits per pixel of the primary screen (8, 16, 24 or 32), decided at the
// first call. It sets the background bitmap's depth and so the saved file's.
int DisplayDepth();

// Background: shows the background bitmap unscaled at its top-left corner. The
// bitmap comes into being, white, at the first call of Canvas(); until then
// the control paints nothing and the window's colour shows through.
class BackgroundImage : public QWidget {
  Q_OBJECT

 public:
  explicit BackgroundImage(QWidget* parent = nullptr);
  ~BackgroundImage() override;

  bool HasBitmap() const { return bitmap_ != nullptr; }
  // The drawing canvas: creates the white bitmap if there is none yet and
  // schedules a repaint, so whatever is drawn into it shows.
  Raster& Canvas();
  const Raster* Bitmap() const { return bitmap_.get(); }
  // Takes raster as the bitmap (whole, as drawn) and schedules a repaint.
  void Adopt(Raster&& raster);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<Raster> bitmap_;
};
