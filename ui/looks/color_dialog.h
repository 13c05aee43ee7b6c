#pragma once
// COL's colour dialog: Qt's own dialog, never the platform's, modal, with
// custom colours that last for the run only.

#include <QColor>
#include <array>
#include <optional>

#include "ui/looks/colors.h"

class QColorDialog;
class QWidget;

// The dialog, made for `owner` at its first use: building it costs a tenth
// of the start-up.
QColorDialog* MakeColorDialog(QWidget* owner);

// Runs `dialog` modally on `initial`: the confirmed colour, or nullopt when
// it is cancelled, which also drops the custom colours defined meanwhile.
// The owner gets the keys back afterwards, also where no window manager
// hands the focus back to a dialog's owner.
std::optional<ColorCode> PickColor(QColorDialog& dialog, ColorCode initial);

// The colour dialog's 16 custom colours belong to the whole process, and Qt
// keeps them in the user's Qt settings, shared with other Qt programs. A run
// of this program starts with them empty and offers those the user defines
// for the rest of the run only: the scope empties them and, when it ends,
// puts back what was there, so nothing of ours is stored.
class CustomColorsScope {
 public:
  static constexpr int kCount = 16;
  using Colors = std::array<QRgb, kCount>;

  CustomColorsScope();
  ~CustomColorsScope();
  CustomColorsScope(const CustomColorsScope&) = delete;
  CustomColorsScope& operator=(const CustomColorsScope&) = delete;

  static Colors Current();
  static void Set(const Colors& colors);
  // White is what the dialog shows in an unused custom colour slot.
  static Colors Empty();

 private:
  Colors saved_;
};
