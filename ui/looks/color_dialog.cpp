/*
 * Runs Qt's colour dialog and guards the process-wide custom colour slots: PickColor restores them
 * after a cancel, CustomColorsScope when it ends, both through Current and Set.
 */
#include "ui/looks/color_dialog.h"

#include <QColorDialog>

QColorDialog* MakeColorDialog(QWidget* owner) {
  auto* dialog = new QColorDialog(owner);
  dialog->setObjectName("ColorDialog1");
  dialog->setOptions(QColorDialog::DontUseNativeDialog);
  dialog->setModal(true);
  return dialog;
}

std::optional<ColorCode> PickColor(QColorDialog& dialog, ColorCode initial) {
  const CustomColorsScope::Colors customBefore = CustomColorsScope::Current();
  // A system colour is resolved to RGB here, so confirming it unchanged returns a fixed colour
  // that no longer follows the theme.
  dialog.setCurrentColor(ColorToQColor(initial));
  const int result = dialog.exec();
  if (QWidget* owner = dialog.parentWidget(); owner != nullptr && owner->isVisible()) owner->activateWindow();
  if (result != QDialog::Accepted || !dialog.selectedColor().isValid()) {
    CustomColorsScope::Set(customBefore);
    return std::nullopt;
  }
  return QColorToColor(dialog.selectedColor());
}

// The initialiser copies the slots before the body blanks them; the destructor depends on that
// order.
CustomColorsScope::CustomColorsScope() : saved_(Current()) { Set(Empty()); }

CustomColorsScope::~CustomColorsScope() { Set(saved_); }

CustomColorsScope::Colors CustomColorsScope::Current() {
  Colors colors{};
  for (int i = 0; i < kCount; ++i) colors[static_cast<size_t>(i)] = QColorDialog::customColor(i).rgb();
  return colors;
}

// Only the slots that differ: Qt writes its settings file at exit once any
// slot was set, and a run that changed nothing should leave no file behind.
void CustomColorsScope::Set(const Colors& colors) {
  for (int i = 0; i < kCount; ++i) {
    const QRgb rgb = colors[static_cast<size_t>(i)];
    if (QColorDialog::customColor(i).rgb() != rgb) QColorDialog::setCustomColor(i, QColor::fromRgb(rgb));
  }
}

CustomColorsScope::Colors CustomColorsScope::Empty() {
  Colors colors;
  // qRgb sets alpha to 0xFF, as QColor::rgb() does, so Set's comparison finds an already white
  // slot equal and skips it.
  colors.fill(qRgb(0xFF, 0xFF, 0xFF));
  return colors;
}
