// The window's plain controls on their own: the label that paints its own
// text, the bevelled panel and the help panel's OK button.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include "ui/accessibility/accessibility.h"
#include "ui/controls/controls.h"

namespace {

// Checks the controls by their outward results: pixels grabbed into images, text positions,
// accessibility interfaces and clicks counted after synthetic key events. The fixture builds a
// fresh red parent with one label for each of its tests, so a pixel in that red means nothing was
// painted over it. The button test stands apart and uses a window that counts the key presses
// reaching it.
constexpr QRgb kBeneath = qRgb(200, 30, 30);

// The fixed format makes the pixel values comparable; its top byte is not colour, so comparisons
// mask with 0xFFFFFF.
QImage Shot(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Drops the alpha byte as the tests do for pixels: kBeneath, 0xFFC81E1E, compares as 0xC81E1E.
QRgb Rgb(ColorCode fixed) { return ColorToQColor(fixed).rgb() & 0xFFFFFF; }

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() {
    // Has to come before the first query, since Qt keeps the interface it once made for an object.
    InstallAccessibleInterfaces(nullptr);
    parent.resize(200, 80);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(kBeneath));
    parent.setPalette(palette);
    // The parent owns the label and deletes it, so the raw pointer needs no cleanup.
    label = new TextLabel(&parent);
    label->setGeometry(10, 10, 120, 30);
    QFont font = label->font();
    // A size in pixels keeps the text's height independent of the screen's resolution.
    font.setPixelSize(24);
    label->setFont(font);
    label->SetFontColor(clBlack);
    label->SetCaption("12345");
    parent.show();
  }

  QWidget parent;
  TextLabel* label = nullptr;
};

TEST_F(ControlsTest, OpaqueLabelFillsItselfTransparentLetsTheParentShow) {
  label->SetColor(clWhite);
  QImage shot = Shot(parent);
  // The label's bottom right corner in the parent's coordinates: with the fixture's geometry (10 +
  // 120 - 1, 10 + 30 - 1) = (129, 39).
  EXPECT_EQ(shot.pixel(label->x() + label->width() - 1, label->y() + label->height() - 1) & 0xFFFFFF,
            Rgb(clWhite));
  label->SetTransparent(true);
  shot = Shot(parent);
  EXPECT_EQ(shot.pixel(label->x() + label->width() - 1, label->y() + label->height() - 1) & 0xFFFFFF,
            kBeneath & 0xFFFFFF);
}

TEST_F(ControlsTest, RightAlignedTextTooWideKeepsItsRightEnd) {
  label->SetAlignment(Alignment::taRightJustify);
  const int textWidth = label->fontMetrics().horizontalAdvance(label->Caption());
  // If digits were 13 pixels wide, five would start at 120 - 65 = 55 and twenty at 120 - 260 =
  // -140, cut off on the left.
  EXPECT_EQ(label->TextLeft(), label->width() - textWidth);
  label->SetCaption("12345678901234567890");
  EXPECT_LT(label->TextLeft(), 0);
  // The last digit is drawn at the label's right edge: dark pixels there.
  label->SetColor(clWhite);
  const QImage shot = Shot(*label);
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = shot.width() - 10; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
  EXPECT_GT(dark, 5);

  // The caption is still the long one: left-aligned text starts at 0 even when it does not fit.
  label->SetAlignment(Alignment::taLeftJustify);
  EXPECT_EQ(label->TextLeft(), 0);
}

TEST_F(ControlsTest, AutoSizedLabelFollowsItsTextAndKeepsItsLeftEdge) {
  label->SetAutoSize(true);
  const QPoint place = label->pos();
  // Grows, then shrinks to nothing: the empty caption must give width 0.
  for (const char* caption : {"=", "12345678", ""}) {
    label->SetCaption(caption);
    EXPECT_EQ(label->width(), label->fontMetrics().horizontalAdvance(QString::fromUtf8(caption))) << caption;
    EXPECT_EQ(label->pos(), place);
  }
}

TEST_F(ControlsTest, ScreenReaderReadsTheLabelsTextLive) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::StaticText);
  EXPECT_EQ(iface->text(QAccessible::Name), "12345");
  // The interface is not queried again, so a text copied when it was made would fail here.
  label->SetCaption("6");
  EXPECT_EQ(iface->text(QAccessible::Name), "6");
  EXPECT_EQ(iface->text(QAccessible::Value), "6");
  // A name of its own wins; the text stays the value.
  SetAccessibleTexts(label, "Memory");
  EXPECT_EQ(iface->text(QAccessible::Name), "Memory");
  EXPECT_EQ(iface->text(QAccessible::Value), "6");
}

TEST_F(ControlsTest, LoweredPanelIsDarkAboveAndLightBelow) {
  auto* panel = new BevelPanel(&parent);
  // A child added after the parent was shown stays hidden until shown itself; grab() renders it
  // either way.
  panel->setGeometry(140, 10, 50, 40);
  panel->SetBevels(BevelCut::bvLowered, BevelCut::bvNone);
  panel->SetColor(clWhite);
  EXPECT_EQ(panel->BevelWidth(), 1);
  const QImage shot = Shot(*panel);
  // Row 0 is the top edge, row 39 the last of 40, and (25, 20) lies inside the bevel.
  EXPECT_EQ(shot.pixel(10, 0) & 0xFFFFFF, Rgb(clBtnShadow));
  EXPECT_EQ(shot.pixel(10, 39) & 0xFFFFFF, Rgb(clBtnHighlight));
  EXPECT_EQ(shot.pixel(25, 20) & 0xFFFFFF, Rgb(clWhite));
  panel->SetBevels(BevelCut::bvLowered, BevelCut::bvLowered);
  EXPECT_EQ(panel->BevelWidth(), 2);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(panel);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Pane);
}

// The OK button keeps every key while it has the focus: Enter and Space
// click it, nothing reaches the window behind it.
class KeyCatcher : public QWidget {
 public:
  int keys = 0;

 protected:
  // Qt offers a key press to the parent when the focused widget ignores it, so each count is a
  // press the button let through.
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST(OkButton, EnterAndSpaceClickItAndNoKeyReachesTheWindow) {
  KeyCatcher window;
  auto* ok = new OkButton(&window);
  ok->setText("OK");
  int clicks = 0;
  QObject::connect(ok, &QAbstractButton::clicked, [&] { ++clicks; });
  window.show();
  EXPECT_EQ(ok->focusPolicy(), Qt::StrongFocus);

  // Sends both halves, because a button may click only on release; sendEvent returns after
  // delivery, so the count is final.
  const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(ok, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(ok, &up);
  };
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
  };
  const Case cases[] = {
      {"Enter", Qt::Key_Return, Qt::NoModifier, 1}, {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
      {"Space", Qt::Key_Space, Qt::NoModifier, 1},  {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, 0},
      {"a digit", Qt::Key_7, Qt::NoModifier, 0},    {"Escape", Qt::Key_Escape, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    press(c.key, c.modifiers);
    EXPECT_EQ(clicks, c.clicks);
  }
  // Never reset between cases, so this covers all six presses, including those that click nothing.
  EXPECT_EQ(window.keys, 0);
}

}  // namespace
