/*
 * Checks the title strip on a plain widget: the colours it paints while its window is active or
 * inactive, how it shortens a long caption, and what its buttons do. The fixture gives the window
 * a known palette, title and size, and the tests then read back pixels, text and window state. The
 * painting test needs a platform that really grants activation, because it moves the active state
 * between two windows. The last test needs no strip and compares the button icons with those of
 * the widget's style.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QToolButton>
#include <QWidget>

#include "ui/titlebar/title_strip.h"

namespace {

const QString kTitle = QStringLiteral("るもか電卓");

// Makes `window` the active window, as the window manager does when it is clicked.
bool Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  QElapsedTimer timer;
  timer.start();
  // Activation is only a request, answered later through events, so the loop has to keep
  // processing them until Qt reports this window as active. After three seconds it gives up and
  // returns false, which the callers turn into a fatal failure.
  while (QApplication::activeWindow() != &window) {
    if (timer.elapsed() > 3000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class TitleStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Colours far apart, so that a band painted in the wrong colour shows,
    // each readable under the white caption text.
    QPalette palette = form_.palette();
    // Only the Active group is changed. That includes Dark, the grey which the painting test
    // expects while another window is the active one.
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(0x10, 0x20, 0x30));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x30, 0x60, 0xa0));
    palette.setColor(QPalette::Active, QPalette::Dark, QColor(0x80, 0x80, 0x80));
    form_.setPalette(palette);
    form_.setWindowTitle(kTitle);
    // The strip starts at x = 1 and is 380 wide, so it ends at 381 and leaves one pixel of the 382
    // free on either side. It keeps its own height.
    form_.resize(382, 320);
    caption_->setGeometry(1, 1, 380, caption_->height());
  }

  // The pixel at x in the strip's second row, clear of icon, text and buttons.
  QColor PixelAt(int x) const { return caption_->grab().toImage().pixelColor(x, 1); }

  // Must stay declared before caption_: members are initialised in order, and the strip's
  // constructor takes this window.
  QWidget form_;
  TitleStrip* caption_ = new TitleStrip(form_);
};

}  // namespace

TEST_F(TitleStripTest, GradientWhileActivePlainWhileInactive) {
  ASSERT_GE(caption_->height(), 22);
  const int right = caption_->GradientRight();
  // Also makes each of the 64 bands more than four pixels wide, which the sample taken halfway
  // relies on.
  ASSERT_GT(right, 300) << "the gradient runs up to the caption buttons";

  ASSERT_TRUE(Activate(form_));
  EXPECT_EQ(PixelAt(0), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(PixelAt(right - 1), QColor(0x30, 0x60, 0xa0));
  // Halfway along: band 32 of 64, between the two.
  const QColor mid = PixelAt(right / 2 + 1);
  // Band 32 starts at right / 2, and the extra pixel keeps the sample clear of the edge. Dividing
  // by 63 makes band 0 exactly the first colour and band 63 exactly the last. With integer
  // division the channels come to 16 + 16 = 32, 32 + 32 = 64 and 48 + 56 = 104.
  EXPECT_EQ(mid, QColor(0x10 + 0x20 * 32 / 63, 0x20 + 0x40 * 32 / 63, 0x30 + 0x70 * 32 / 63));

  // It doesn't matter if this window covers the strip, since grab() renders the widget afresh and
  // doesn't read the screen.
  QWidget other;
  ASSERT_TRUE(Activate(other));
  EXPECT_EQ(PixelAt(0), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(PixelAt(right - 1), QColor(0x80, 0x80, 0x80));

  ASSERT_TRUE(Activate(form_));
  EXPECT_EQ(PixelAt(0), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(form_.windowTitle(), kTitle) << "painting leaves the window's title alone";
}

TEST_F(TitleStripTest, CaptionShortenedWithThreePeriods) {
  EXPECT_EQ(caption_->DisplayedCaption(), kTitle);

  const QString longCaption = kTitle.repeated(40);
  caption_->SetFormCaption(longCaption);
  const QString shown = caption_->DisplayedCaption();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QChar(0x2026)));
  EXPECT_LT(shown.size(), longCaption.size());
  // Without its three periods, the shown text must be a prefix of the caption, so text may be cut
  // only from the end.
  EXPECT_TRUE(longCaption.startsWith(shown.chopped(3))) << shown.toStdString();

  const QFontMetrics metrics(QApplication::font());
  struct Case {
    int width;
    QString expected;
  };
  // The widths are measured with the same metrics, so the cases don't depend on the installed
  // font. A text that fits exactly is kept, one pixel less costs another character, and at width 0
  // the three periods remain although they don't fit.
  const Case cases[] = {
      {metrics.horizontalAdvance(kTitle), kTitle},
      {metrics.horizontalAdvance(QStringLiteral("るも...")), QStringLiteral("るも...")},
      {metrics.horizontalAdvance(QStringLiteral("るも...")) - 1, QStringLiteral("る...")},
      {0, QStringLiteral("...")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TitleStrip::ElideWithDots(kTitle, metrics, c.width), c.expected) << "width " << c.width;
  }
}

TEST_F(TitleStripTest, ButtonsTakeNoFocusAndActOnTheWindow) {
  EXPECT_EQ(caption_->focusPolicy(), Qt::NoFocus);
  const auto buttons = caption_->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 3);
  for (QToolButton* button : buttons) EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(caption_->findChild<QToolButton*>(QStringLiteral("MaximizeButton"))->isEnabled());

  form_.show();
  caption_->findChild<QToolButton*>(QStringLiteral("MinimizeButton"))->click();
  EXPECT_TRUE(form_.windowState() & Qt::WindowMinimized);
  caption_->findChild<QToolButton*>(QStringLiteral("CloseButton"))->click();
  // Minimizing alone wouldn't make this pass, as Qt still counts a minimized window as visible; it
  // takes the close.
  EXPECT_FALSE(form_.isVisible());
}

// The caption buttons' glyphs are read past the style where it is one of
// Qt's own: they must be the style's pictures at every size and mode.
TEST(TitleBarIconTest, SameAsTheStyleGives) {
  QWidget widget;
  const QStyle& style = *widget.style();
  for (QStyle::StandardPixmap glyph :
       {QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton, QStyle::SP_TitleBarCloseButton}) {
    const QIcon ours = TitleBarIcon(style, glyph, &widget);
    const QIcon styles = style.standardIcon(glyph, nullptr, &widget);
    EXPECT_EQ(ours.availableSizes(), styles.availableSizes()) << glyph;
    for (int size : {12, 16, 18, 24, 32, 48}) {
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        EXPECT_EQ(ours.pixmap(size, mode).toImage(), styles.pixmap(size, mode).toImage())
            << "glyph " << glyph << ", size " << size << ", mode " << mode;
      }
    }
  }
}
