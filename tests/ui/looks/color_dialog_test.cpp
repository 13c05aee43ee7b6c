// COL's colour dialog, the real one, in the window.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QTimer>
#include <optional>

#include "ui/looks/color_dialog.h"
#include "ui/window/calculator_window.h"

namespace {

// The real dialog: non-native and modal, answered from inside its own loop.
TEST(ColorDialog, RealDialogConfirmsCancelsAndKeepsCustomColoursForTheRun) {
  const QColor white(255, 255, 255);
  QColorDialog::setCustomColor(3, Qt::red);  // left by someone else in this process
  {
    CalculatorWindow form;
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(QColorDialog::customColor(i), white) << "custom colours start empty";
    form.show();

    // Cancelled: a custom colour defined meanwhile is dropped, nothing changes.
    std::optional<QColor> openedOn;
    bool modal = false;
    bool nonNative = false;
    QTimer::singleShot(0, [&] {
      openedOn = form.ColorDialog->currentColor();
      modal = form.ColorDialog->isModal() && form.ColorDialog->isVisible();
      nonNative = form.ColorDialog->testOption(QColorDialog::DontUseNativeDialog);
      QColorDialog::setCustomColor(0, Qt::blue);
      form.ColorDialog->reject();
    });
    form.Key(KeyRole::Color)->click();
    EXPECT_EQ(openedOn, QColor(Qt::black));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(nonNative);
    EXPECT_EQ(QColorDialog::customColor(0), white);
    EXPECT_EQ(form.KeyColor, clAqua);

    // Confirmed: the colour reaches the keys, the custom colour stays.
    QTimer::singleShot(0, [&] {
      QColorDialog::setCustomColor(0, Qt::blue);
      form.ColorDialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
      form.ColorDialog->accept();
    });
    form.Key(KeyRole::Color)->click();
    EXPECT_EQ(form.KeyColor, 0x00563412u);
    EXPECT_EQ(form.Key(KeyRole::Digit1)->FontColor(), 0x00563412u);
    EXPECT_EQ(form.ColorDialogColor, 0x00563412u);
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::blue));

    QTimer::singleShot(0, [&] {
      openedOn = form.ColorDialog->currentColor();
      form.ColorDialog->reject();
    });
    form.Key(KeyRole::Color)->click();
    EXPECT_EQ(openedOn, QColor(0x12, 0x34, 0x56));
  }
  // What was there before the window is handed back.
  EXPECT_EQ(QColorDialog::customColor(3), QColor(Qt::red));
  EXPECT_EQ(QColorDialog::customColor(0), white);
  QColorDialog::setCustomColor(3, white);
}

}  // namespace
