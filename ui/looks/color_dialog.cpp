#include "ui/looks/color_dialog.h"

#include <QColorDialog>

QColorDialog* MakeColorDialog(QWidget* owner) {
  auto* dialog = new QColorDialog(owner);
  dialog->setObjectName("ColorDialog1");
  dialog->setOptions(QColorDialog::DontUseNativeDialog);
  dialog->setModal(true);
  return dialog;
}

std::optional<TColor> PickColor(QColorDialog& dialog, TColor initial) {
  const TCustomColorsScope::TColors customBefore = TCustomColorsScope::Current();
  dialog.setCurrentColor(ColorToQColor(initial));
  const int result = dialog.exec();
  if (QWidget* owner = dialog.parentWidget(); owner != nullptr && owner->isVisible()) owner->activateWindow();
  if (result != QDialog::Accepted || !dialog.selectedColor().isValid()) {
    TCustomColorsScope::Set(customBefore);
    return std::nullopt;
  }
  return QColorToColor(dialog.selectedColor());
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
