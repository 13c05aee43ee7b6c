// The calculator's key on its own: when a click counts, what it draws flat
// and raised, and what a screen reader gets from it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "ui/accessibility/accessibility.h"
#include "ui/controls/key_button.h"
#include "wait_for.h"

namespace {

constexpr QRgb kBeneath = qRgb(200, 30, 30);

class KeyButtonTest : public ::testing::Test {
 protected:
  KeyButtonTest() {
    InstallAccessibleInterfaces(nullptr);
    parent.resize(120, 80);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(kBeneath));
    parent.setPalette(palette);
    key = new KeyButton(&parent);
    key->setGeometry(20, 20, 40, 36);
    key->setText("8");
    QFont font = key->font();
    font.setPixelSize(27);
    font.setBold(true);
    key->setFont(font);
    key->SetFontColor(clBlack);
    QObject::connect(key, &QAbstractButton::clicked, [this] { ++clicks; });
    parent.show();
  }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, key->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(key, &event);
  }
  QImage Shot() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Pixels of the key's area in the parent's picture that show what lies beneath.
  int BeneathPixels(const QImage& shot) const {
    int count = 0;
    for (int y = key->y(); y < key->y() + key->height(); ++y)
      for (int x = key->x(); x < key->x() + key->width(); ++x)
        count += (shot.pixel(x, y) & 0xFFFFFF) == (kBeneath & 0xFFFFFF);
    return count;
  }
  int DarkPixels(const QImage& shot) const {
    int count = 0;
    for (int y = key->y(); y < key->y() + key->height(); ++y)
      for (int x = key->x(); x < key->x() + key->width(); ++x) count += qGray(shot.pixel(x, y)) < 60;
    return count;
  }

  QWidget parent;
  KeyButton* key = nullptr;
  int clicks = 0;
};

TEST_F(KeyButtonTest, ClickCountsOnlyForTheLeftButtonReleasedOverTheKey) {
  struct Case {
    const char* what;
    Qt::MouseButton button;
    QPoint release;
    int clicks;
  };
  const Case cases[] = {
      {"left, released on the key", Qt::LeftButton, {20, 18}, 1},
      {"left, released beside it", Qt::LeftButton, {60, 18}, 0},
      {"right button", Qt::RightButton, {20, 18}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    Mouse(QEvent::MouseButtonPress, {20, 18}, c.button);
    Mouse(QEvent::MouseButtonRelease, c.release, c.button);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(key->isDown());
  }
  // A click leaves the keyboard focus where it was.
  EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(key->hasFocus());
}

TEST_F(KeyButtonTest, FlatDrawsOnlyItsCaptionOverWhatLiesBeneathRaisedDrawsAFace) {
  ASSERT_TRUE(key->Flat());
  const QImage flat = Shot();
  // Round the caption, the key is see-through; the caption itself is drawn.
  EXPECT_GT(BeneathPixels(flat), key->width() * key->height() / 2);
  EXPECT_GT(DarkPixels(flat), 20);
  EXPECT_EQ(flat.pixel(key->x() + 1, key->y() + 1) & 0xFFFFFF, kBeneath & 0xFFFFFF);

  key->SetFlat(false);
  const QImage raised = Shot();
  EXPECT_LT(BeneathPixels(raised), key->width() * key->height() / 10);
  EXPECT_GT(DarkPixels(raised), 20);

  // A caption colour of its own shows in the caption.
  key->SetFlat(true);
  key->SetFontColor(0x00FFFF00);  // aqua, as 0x00BBGGRR
  const QImage aqua = Shot();
  int aquaPixels = 0;
  for (int y = key->y(); y < key->y() + key->height(); ++y)
    for (int x = key->x(); x < key->x() + key->width(); ++x) {
      const QColor c(aqua.pixel(x, y));
      aquaPixels += c.red() < 80 && c.green() > 170 && c.blue() > 170;
    }
  EXPECT_GT(aquaPixels, 20);
}

TEST_F(KeyButtonTest, ScreenReaderGetsAButtonNamedByItsCaptionThatItCanPress) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(key);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Button);
  EXPECT_EQ(iface->text(QAccessible::Name), "8");
  SetAccessibleTexts(key, "eight", "Keys: 8");
  EXPECT_EQ(iface->text(QAccessible::Name), "eight");
  EXPECT_EQ(iface->text(QAccessible::Description), "Keys: 8");

  QAccessibleActionInterface* actions = iface->actionInterface();
  ASSERT_NE(actions, nullptr);
  // Qt animates the press: the click comes from the event loop.
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(WaitFor([this] { return clicks == 1; }));
}

}  // namespace
