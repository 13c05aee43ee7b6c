/*
 * Joins a word picked by the control's kind to its number; a kind outside the three cases would
 * leave the bare number.
 */
#include "ui/window/layout.h"

namespace layout {

std::string ControlName(const ControlSpec& entry) {
  std::string name;
  switch (entry.Kind) {
    case ControlKind::ckKey: name = "SpeedButton"; break;
    case ControlKind::ckLabel: name = "Label"; break;
    case ControlKind::ckButton: name = "Button"; break;
  }
  return name + std::to_string(entry.Number);
}

}  // namespace layout
