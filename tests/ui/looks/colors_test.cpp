// Readable colours: where a system colour meets another, the theme's
// colour while the pair reads, black or white or a moved shade otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QPalette>

#include "themes.h"
#include "ui/looks/colors.h"

namespace {

using themes::kThemes;
using themes::PaletteOf;

// The mapping itself, where a theme's own pair would not read.
TEST(ReadableColors, SystemColoursGiveWayFixedOnesStay) {
  const QColor white(Qt::white), black(Qt::black), darkFace(0x32, 0x32, 0x32);
  EXPECT_DOUBLE_EQ(ContrastRatio(black, white), 21.0);
  EXPECT_EQ(ReadableTextColor(clRed, QColor(0x10, 0, 0)), QColor(Qt::red))
      << "a fixed colour is never changed";
  EXPECT_EQ(ReadableTextColor(clAqua, white), QColor(Qt::cyan));

  const QPalette saved = QApplication::palette();
  QApplication::setPalette(PaletteOf(kThemes[1]));  // Adwaita:dark
  EXPECT_EQ(ReadableTextColor(clWindowText, darkFace), QColor(0xf0, 0xf0, 0xf0))
      << "the theme's own pair reads";
  EXPECT_EQ(ReadableTextColor(clWindowText, white), black) << "light text on the fixed white display";
  const QColor face = PlainFaceColor();
  EXPECT_GE(ContrastRatio(face, black), 7.0);
  EXPECT_LT(ContrastRatio(face, black), 7.5)
      << "lightened no more than needed: " << face.name().toStdString();
  EXPECT_EQ(face.red(), face.green()) << "the theme's grey stays grey";
  QApplication::setPalette(PaletteOf(kThemes[0]));
  EXPECT_EQ(PlainFaceColor(), QColor(0xef, 0xef, 0xef)) << "a light theme's face as it is";
  QApplication::setPalette(saved);
}

}  // namespace
