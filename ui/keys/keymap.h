#pragma once
// Translation of Qt key events into Windows virtual-key codes, the command
// codes of the calculator (core/key_codes.h). A code names the physical key that went down,
// never the character it types, so the shift state plays no part in it:
// fixed keys (digit row, numeric pad, navigation, function keys) go by their
// keycode, letter and punctuation keys by the active layout's unshifted
// symbol, the way Windows' US and Japanese keyboard drivers assign them.

#include <cstdint>
#include <utility>

#include <xkbcommon/xkbcommon.h>

class QKeyEvent;

// The virtual-key code of the key behind `event`, 0 for keys without one.
int32_t VirtualKeyFromEvent(const QKeyEvent& event);

namespace keymap {

// Everything the translation looks at, gathered from one event.
struct KeyFacts {
  uint32_t Keycode = 0;     // xkb keycode (evdev code + 8); 0 when the event has no native data
  xkb_keysym_t Level0 = 0;  // the key's unshifted symbol in the active layout, 0 if unknown
  xkb_keysym_t Level1 = 0;  // the key's shifted symbol in the active layout, 0 if unknown
  bool NumLock = false;     // the numeric pad sends digits
  int QtKey = 0;            // Qt::Key of the event
  bool Keypad = false;      // Qt::KeypadModifier of the event
};

// The pure translation: the keycode and symbols when there is a keycode,
// Qt's key code when there is none.
int32_t VirtualKeyFromFacts(const KeyFacts& facts);

// The code of a letter or punctuation key from its unshifted and shifted
// symbols (either may be 0 when unknown); 0 when they name no key we know.
int32_t VirtualKeyFromSymbols(xkb_keysym_t level0, xkb_keysym_t level1);

// Best-effort translation from Qt's key code alone, for platforms whose
// events carry no keycode (Qt's offscreen platform).
int32_t VirtualKeyFromQtKey(int qtKey, bool keypad);

// The unshifted and shifted symbols of `keycode` in `layout` of `keymap`
// (NoSymbol where the key has none or several).
std::pair<xkb_keysym_t, xkb_keysym_t> KeySymbols(xkb_keymap* keymap, xkb_layout_index_t layout,
                                                 xkb_keycode_t keycode);

// The symbol `keymap` gives `keycode` under an X event's modifier state (the
// X core modifier bits are the keymap's first eight modifiers, the layout
// group sits in bits 13-14), and the layout in force for the key.
xkb_keysym_t SymbolUnderX11State(xkb_keymap* keymap, xkb_keycode_t keycode, uint32_t xState,
                                 xkb_layout_index_t* layout);

// Fills facts.Level0/Level1 for facts.Keycode from the first layout of
// `keymap` (may be null) whose symbols for the key agree with the event's
// symbol; when none does, from the event's symbol itself, as the shifted
// symbol if Shift was held. For keymaps that may not be the one in use.
void SymbolsFromGuessedKeymap(KeyFacts& facts, xkb_keymap* keymap, xkb_keysym_t eventSym, bool shift);

// Whether a numeric-pad key's symbol, as the event reports it, is the digit
// or point (Num Lock on) rather than a navigation symbol. False for other symbols.
bool IsKeypadDigitSymbol(xkb_keysym_t sym);

}  // namespace keymap
