/*
 * Joins a control's kind and number into its name, so ckLabel with Number 3 gives "Label3"; any
 * other kind yields the bare number.
 */
#include "ui/layout.h"

namespace layout {

std::string ControlName(const TControlSpec& spec) {
  std::string name;
  switch (spec.Kind) {
    case TControlKind::ckSpeedButton: name = "SpeedButton"; break;
    case TControlKind::ckLabel: name = "Label"; break;
    case TControlKind::ckButton: name = "Button"; break;
  }
  return name + std::to_string(spec.Number);
}

}  // namespace layout
