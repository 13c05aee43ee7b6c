/*
 * Turns Qt's key code into a virtual-key number by offset from the first digit or letter; other
 * keys give 0.
 */
#include "ui/keymap.h"

#include <QKeyEvent>

int32_t VirtualKeyFromEvent(const QKeyEvent& event) {
  return keymap::VirtualKeyFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

namespace keymap {

int32_t VirtualKeyFromFacts(const TKeyFacts& facts) {
  return VirtualKeyFromQtKey(facts.QtKey, facts.Keypad);
}

int32_t VirtualKeyFromSymbols(xkb_keysym_t, xkb_keysym_t) { return 0; }

int32_t VirtualKeyFromQtKey(int qtKey, bool keypad) {
  // Key_7 gives 48 + 7 = 55, or 96 + 7 = 103 on the pad.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
  return 0;
}

}  // namespace keymap
