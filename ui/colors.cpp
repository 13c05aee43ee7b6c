#include "ui/colors.h"

#include <QApplication>
#include <QColorDialog>
#include <QPalette>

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

QColor ColorToQColor(TColor color) {
  if (IsSystemColor(color)) return SystemColor(color & 0xFFu);
  return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

TColor QColorToColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return static_cast<TColor>(rgb.red()) | (static_cast<TColor>(rgb.green()) << 8) |
         (static_cast<TColor>(rgb.blue()) << 16);
}

TCustomColorsScope::TCustomColorsScope() : saved_(Current()) { Set(Empty()); }

TCustomColorsScope::~TCustomColorsScope() { Set(saved_); }

TCustomColorsScope::TColors TCustomColorsScope::Current() {
  TColors colors{};
  for (int i = 0; i < kCount; ++i) colors[static_cast<size_t>(i)] = QColorDialog::customColor(i).rgb();
  return colors;
}

// Only the slots that differ: Qt writes its settings file at exit once any
// slot was set, and a run that changed nothing should leave no file behind.
void TCustomColorsScope::Set(const TColors& colors) {
  for (int i = 0; i < kCount; ++i) {
    const QRgb rgb = colors[static_cast<size_t>(i)];
    if (QColorDialog::customColor(i).rgb() != rgb) QColorDialog::setCustomColor(i, QColor::fromRgb(rgb));
  }
}

TCustomColorsScope::TColors TCustomColorsScope::Empty() {
  TColors colors;
  colors.fill(qRgb(0xFF, 0xFF, 0xFF));
  return colors;
}
