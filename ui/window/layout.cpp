#include "ui/window/layout.h"

namespace layout {

std::string ControlName(const TControlSpec& entry) {
  std::string name;
  switch (entry.Kind) {
    case TControlKind::ckSpeedButton: name = "SpeedButton"; break;
    case TControlKind::ckLabel: name = "Label"; break;
    case TControlKind::ckButton: name = "Button"; break;
  }
  return name + std::to_string(entry.Number);
}

std::string_view KeyAccessibleName(int number) {
  for (const TControlSpec& entry : kClientControls) {
    if (entry.Kind == TControlKind::ckSpeedButton && entry.Number == number) return entry.AccessibleName;
  }
  return {};
}

}  // namespace layout
