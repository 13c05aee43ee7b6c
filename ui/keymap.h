#pragma once
// Translation of Qt key events into Windows virtual-key codes: the code names
// the physical key that went down, never the character it types, so the
// shift state plays no part in it.

#include <cstdint>

#include <xkbcommon/xkbcommon.h>

class QKeyEvent;

// The virtual-key code of the key behind `event`, 0 for keys without one.
int32_t VirtualKeyFromEvent(const QKeyEvent& event);

namespace keymap {

// Everything the translation looks at, gathered from one event.
struct TKeyFacts {
  uint32_t Keycode = 0;       // xkb keycode (evdev code + 8); 0 when the event has no native data
  xkb_keysym_t Level0 = 0;    // the key's unshifted symbol in the active layout
  xkb_keysym_t Level1 = 0;    // the key's shifted symbol in the active layout
  bool NumLock = false;
  int QtKey = 0;              // Qt::Key of the event
  bool Keypad = false;        // Qt::KeypadModifier of the event
};

// The pure translation: native data first, Qt's key code when there is none.
int32_t VirtualKeyFromFacts(const TKeyFacts& facts);

// The layout-dependent part: the code of a key by its level-0/level-1 symbols.
int32_t VirtualKeyFromSymbols(xkb_keysym_t level0, xkb_keysym_t level1);

// Best-effort translation from Qt's key code alone (platforms without native data).
int32_t VirtualKeyFromQtKey(int qtKey, bool keypad);

}  // namespace keymap
