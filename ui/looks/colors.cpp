#include "ui/looks/colors.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

QColor SystemColor(unsigned index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case 2:   // active caption
    case 13:  // highlight
      return palette.color(QPalette::Active, QPalette::Highlight);
    case 3:  // inactive caption
      return palette.color(QPalette::Inactive, QPalette::Mid);
    case 4:  // menu: the menu's text colour, so that captions in it stay readable
    case 7:  // menu text
      return QApplication::palette("QMenu").color(QPalette::WindowText);
    case 5:  // window
      return palette.color(QPalette::Base);
    case 8:  // window text
      return palette.color(QPalette::WindowText);
    case 9:   // caption text
    case 14:  // highlight text
      return palette.color(QPalette::Active, QPalette::HighlightedText);
    case 15:  // button face
      return palette.color(QPalette::Button);
    case 16:  // button shadow
      return palette.color(QPalette::Dark);
    case 17:  // grey text
      return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:  // button text
      return palette.color(QPalette::ButtonText);
    case 19:  // inactive caption text
      return palette.color(QPalette::Inactive, QPalette::WindowText);
    case 20:  // button highlight
      return palette.color(QPalette::Light);
    default: return palette.color(QPalette::WindowText);
  }
}

}  // namespace

QColor ColorToQColor(ColorCode color) {
  if (IsSystemColor(color)) return SystemColor(color & 0xFFu);
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

ColorCode QColorToColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return static_cast<ColorCode>(rgb.red()) | (static_cast<ColorCode>(rgb.green()) << 8) |
         (static_cast<ColorCode>(rgb.blue()) << 16);
}

namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

QColor Mix(const QColor& from, const QColor& to, double t) {
  const auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  const QColor a = from.toRgb(), b = to.toRgb();
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// Black or white, whichever stands out more against `color`.
QColor Extreme(const QColor& color) {
  return ContrastRatio(color, Qt::black) >= ContrastRatio(color, Qt::white) ? QColor(Qt::black)
                                                                            : QColor(Qt::white);
}

// `color` moved towards the extreme opposite `other` just far enough to reach
// `target` against it (all the way where even that is not enough). Moving
// towards black or white changes the luminance one way only, so the contrast
// grows steadily along the way and a bisection finds the least move.
QColor StandOut(const QColor& color, const QColor& other, double target) {
  if (ContrastRatio(color, other) >= target) return color;
  const QColor extreme = Extreme(other);
  if (ContrastRatio(extreme, other) <= target) return extreme;
  // A colour on the near side of `other` would pass through it: start there.
  const bool sameSide = (Luminance(color) > Luminance(other)) == (Luminance(extreme) > Luminance(other));
  const QColor start = sameSide ? color : other;
  double low = 0.0, high = 1.0;
  for (int i = 0; i < 16; ++i) {
    const double mid = (low + high) / 2;
    (ContrastRatio(Mix(start, extreme, mid), other) >= target ? high : low) = mid;
  }
  return Mix(start, extreme, high);
}

// The least contrast of `text` over the bands of the gradient.
double LeastContrastOver(const QColor& text, const QColor& from, const QColor& to) {
  double least = 21.0;
  for (int step = 0; step <= 16; ++step)
    least = std::min(least, ContrastRatio(text, Mix(from, to, step / 16.0)));
  return least;
}

constexpr double kPlainFaceContrast = 7.0;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColor(ColorCode text, const QColor& back, double minimum) {
  const QColor color = ColorToQColor(text);
  if (!IsSystemColor(text) || ContrastRatio(color, back) >= minimum) return color;
  return Extreme(back);
}

QColor PlainFaceColor() {
  const QColor face = ColorToQColor(clBtnFace);
  if (ContrastRatio(face, Qt::black) >= kTextContrast) return face;
  return StandOut(face, Qt::black, kPlainFaceContrast);
}

// The caption text is the theme's; the strip's colours give way to it, so
// the title keeps the theme's text on a darker (or lighter) strip. Beyond
// 3:1 the ends get a margin, so every band between them stays above it.
CaptionColorSet CaptionColors(const QPalette& palette, bool active) {
  if (!active) {
    // The Dark role: a grey that every palette keeps apart from the
    // highlight, so an inactive window reads as inactive at a glance.
    // A pair that nearly reads keeps its text on a fill moved a little;
    // one that does not read at all (a single-colour scheme) gets black or
    // white text.
    QColor fill = palette.color(QPalette::Active, QPalette::Dark);
    QColor text = palette.color(QPalette::Active, QPalette::Light);
    const double contrast = ContrastRatio(text, fill);
    if (contrast < 2.0)
      text = Extreme(fill);
    else if (contrast < kCaptionContrast)
      fill = StandOut(fill, text, kCaptionContrast + 0.5);
    return {fill, fill, text};
  }
  const QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
  QColor from = palette.color(QPalette::Active, QPalette::WindowText);
  QColor to = palette.color(QPalette::Active, QPalette::Highlight);
  constexpr double kMargin = kTextContrast;
  if (ContrastRatio(from, text) < kCaptionContrast) from = StandOut(from, text, kMargin);
  if (ContrastRatio(to, text) < kCaptionContrast) to = StandOut(to, text, kMargin);
  // Ends on opposite sides of the text, or a dip in between: both to the far side.
  for (int i = 0; i < 8 && LeastContrastOver(text, from, to) < kCaptionContrast; ++i) {
    from = StandOut(from, text, kMargin + i);
    to = StandOut(to, text, kMargin + i);
  }
  return {from, to, text};
}

QPalette WindowPalette() {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, PlainFaceColor());
  return palette;
}

QPalette ButtonPalette(ColorCode text) {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::ButtonText, ReadableTextColor(text, palette.color(QPalette::Button)));
  return palette;
}
