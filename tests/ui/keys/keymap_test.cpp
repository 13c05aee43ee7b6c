// Key translation: physical keys to Windows virtual-key codes, checked
// against keymaps compiled here for the layouts that matter.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <map>
#include <memory>
#include <string>

#include "ui/keys/keymap.h"

namespace {

using keymap::KeyFacts;

// Linux input event codes of the keys used below; xkb keycode = code + 8.
constexpr uint32_t Xkb(uint32_t evdev) { return evdev + 8; }

struct XkbContext {
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> Context{
      xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref};

  using Keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;
  Keymap Compile(const char* model, const char* layout) {
    xkb_rule_names names{"evdev", model, layout, nullptr, nullptr};
    return {xkb_keymap_new_from_names(Context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref};
  }
};

// The code of a key as the X11 path sees it: symbols of layout 0.
int32_t CodeOnLayout(xkb_keymap* keymap, uint32_t evdev) {
  KeyFacts facts;
  facts.Keycode = Xkb(evdev);
  std::tie(facts.Level0, facts.Level1) = keymap::KeySymbols(keymap, 0, facts.Keycode);
  return keymap::VirtualKeyFromFacts(facts);
}

struct LayoutRow {
  const char* Model;
  const char* Layout;
  uint32_t Evdev;
  const char* Legend;
  int32_t Code;
};

TEST(Keymap, KeysFollowTheLayoutLikeWindowsDrivers) {
  const LayoutRow rows[] = {
      // US: ";" multiplies, "=" adds, the digit row is digits whatever Shift types.
      {"pc105", "us", 39, ";:", 186},
      {"pc105", "us", 13, "=+", 187},
      {"pc105", "us", 12, "-_", 189},
      {"pc105", "us", 52, ".>", 190},
      {"pc105", "us", 53, "/?", 191},
      {"pc105", "us", 51, ",<", 188},
      {"pc105", "us", 40, "'\"", 222},
      {"pc105", "us", 41, "`~", 192},
      {"pc105", "us", 26, "[{", 219},
      {"pc105", "us", 43, "\\|", 220},
      {"pc105", "us", 27, "]}", 221},
      {"pc105", "us", 9, "8*", 56},
      {"pc105", "us", 11, "0)", 48},
      {"pc105", "us", 30, "a", 65},
      {"pc105", "us", 35, "h", 72},
      {"pc105", "us", 14, "Backspace", 8},
      {"pc105", "us", 28, "Enter", 13},
      {"pc105", "us", 57, "Space", 32},
      {"pc105", "us", 1, "Escape", 27},
      {"pc105", "us", 42, "Shift", 16},
      {"pc105", "us", 29, "Ctrl", 17},
      {"pc105", "us", 56, "Alt", 18},
      {"pc105", "us", 59, "F1", 112},
      {"pc105", "us", 88, "F12", 123},
      {"pc105", "us", 110, "Insert", 45},
      {"pc105", "us", 111, "Delete", 46},
      {"pc105", "us", 102, "Home", 36},
      {"pc105", "us", 107, "End", 35},
      {"pc105", "us", 104, "PageUp", 33},
      {"pc105", "us", 109, "PageDown", 34},
      {"pc105", "us", 105, "Left", 37},
      {"pc105", "us", 103, "Up", 38},
      {"pc105", "us", 106, "Right", 39},
      {"pc105", "us", 108, "Down", 40},
      {"pc105", "us", 138, "Help", 47},
      // Japanese 106/109: the legends of the on-screen operator keys.
      {"jp106", "jp", 40, ":*", 186},
      {"jp106", "jp", 39, ";+", 187},
      {"jp106", "jp", 12, "-=", 189},
      {"jp106", "jp", 52, ".>", 190},
      {"jp106", "jp", 53, "/?", 191},
      {"jp106", "jp", 13, "^~", 222},
      {"jp106", "jp", 26, "@`", 192},
      {"jp106", "jp", 27, "[{", 219},
      {"jp106", "jp", 43, "]}", 221},
      {"jp106", "jp", 124, "yen |", 220},
      {"jp106", "jp", 89, "\\_", 226},
      {"jp106", "jp", 10, "9)", 57},
      {"jp106", "jp", 41, "Zenkaku/Hankaku", 0},
      // AZERTY: letters and punctuation move, the digit row stays digits.
      {"pc105", "fr", 16, "a", 65},
      {"pc105", "fr", 30, "q", 81},
      {"pc105", "fr", 39, "m", 77},
      {"pc105", "fr", 2, "&1", 49},
      {"pc105", "fr", 50, ",?", 188},
      {"pc105", "fr", 51, ";.", 190},
      {"pc105", "fr", 52, ":/", 191},
      {"pc105", "fr", 53, "!", 223},
      // Non-Latin letters: the key's place on the US keyboard.
      {"pc105", "ru", 30, "ф", 65},
      {"pc105", "ru", 39, "ж", 186},
  };
  XkbContext xkb;
  std::map<std::string, XkbContext::Keymap> keymaps;
  for (const LayoutRow& row : rows) {
    auto& keymap = keymaps.try_emplace(row.Layout, xkb.Compile(row.Model, row.Layout)).first->second;
    ASSERT_TRUE(keymap) << row.Layout;
    EXPECT_EQ(CodeOnLayout(keymap.get(), row.Evdev), row.Code)
        << row.Layout << " key " << row.Evdev << " \"" << row.Legend << "\"";
  }
}

TEST(Keymap, NumericPadFollowsNumLock) {
  struct PadRow {
    uint32_t Evdev;
    int32_t On;
    int32_t Off;
  };
  // clang-format off
  const PadRow rows[] = {
      {82, 96, 45},  {79, 97, 35},  {80, 98, 40}, {81, 99, 34}, {75, 100, 37}, {76, 101, 12},
      {77, 102, 39}, {71, 103, 36}, {72, 104, 38}, {73, 105, 33}, {83, 110, 46},
      // Operators and Enter do not care.
      {55, 106, 106}, {78, 107, 107}, {74, 109, 109}, {98, 111, 111}, {96, 13, 13},
  };
  // clang-format on
  for (const PadRow& row : rows) {
    KeyFacts facts;
    facts.Keycode = Xkb(row.Evdev);
    facts.Keypad = true;
    facts.NumLock = true;
    EXPECT_EQ(keymap::VirtualKeyFromFacts(facts), row.On) << "pad key " << row.Evdev;
    facts.NumLock = false;
    EXPECT_EQ(keymap::VirtualKeyFromFacts(facts), row.Off) << "pad key " << row.Evdev;
  }
  // Num Lock is read from the symbol the pad key typed.
  EXPECT_TRUE(keymap::IsKeypadDigitSymbol(XKB_KEY_KP_7));
  EXPECT_TRUE(keymap::IsKeypadDigitSymbol(XKB_KEY_KP_Decimal));
  EXPECT_FALSE(keymap::IsKeypadDigitSymbol(XKB_KEY_KP_Home));
  EXPECT_FALSE(keymap::IsKeypadDigitSymbol(XKB_KEY_KP_Delete));
  EXPECT_FALSE(keymap::IsKeypadDigitSymbol(XKB_KEY_KP_Add));
}

TEST(Keymap, ShiftAndCapsLockDoNotChangeTheCode) {
  // The X11 path reads the key's unshifted symbol whatever the modifiers;
  // whether Caps Lock made level 0 upper case does not matter either.
  for (xkb_keysym_t level0 : {xkb_keysym_t{'a'}, xkb_keysym_t{'A'}}) {
    KeyFacts facts;
    facts.Keycode = Xkb(30);
    facts.Level0 = level0;
    facts.Level1 = 'A';
    EXPECT_EQ(keymap::VirtualKeyFromFacts(facts), 65);
  }
  XkbContext xkb;
  auto us = xkb.Compile("pc105", "us");
  const uint32_t shift = 1, lock = 2, control = 4, mod1 = 8;
  for (uint32_t state : {0u, shift, lock, shift | lock, control, mod1}) {
    xkb_layout_index_t layout = 0;
    keymap::SymbolUnderX11State(us.get(), Xkb(30), state, &layout);
    EXPECT_EQ(layout, 0u);
    KeyFacts facts;
    facts.Keycode = Xkb(30);
    std::tie(facts.Level0, facts.Level1) = keymap::KeySymbols(us.get(), layout, facts.Keycode);
    EXPECT_EQ(keymap::VirtualKeyFromFacts(facts), 65) << "state " << state;
  }
}

TEST(Keymap, X11GroupSelectsTheLayout) {
  XkbContext xkb;
  auto both = xkb.Compile("pc105", "us,jp");
  ASSERT_TRUE(both);
  const uint32_t group2 = 1u << 13;
  xkb_layout_index_t layout = 0;
  EXPECT_EQ(keymap::SymbolUnderX11State(both.get(), Xkb(39), 0, &layout), xkb_keysym_t{';'});
  EXPECT_EQ(layout, 0u);
  EXPECT_EQ(keymap::SymbolUnderX11State(both.get(), Xkb(40), group2 | 1, &layout), xkb_keysym_t{'*'});
  EXPECT_EQ(layout, 1u);
  // The ";" key adds on the Japanese layout, multiplies on the US one.
  KeyFacts facts;
  facts.Keycode = Xkb(39);
  std::tie(facts.Level0, facts.Level1) = keymap::KeySymbols(both.get(), 1, facts.Keycode);
  EXPECT_EQ(keymap::VirtualKeyFromFacts(facts), 187);
  std::tie(facts.Level0, facts.Level1) = keymap::KeySymbols(both.get(), 0, facts.Keycode);
  EXPECT_EQ(keymap::VirtualKeyFromFacts(facts), 186);
}

// Wayland: a keymap that may not be the compositor's, checked per key.
TEST(Keymap, GuessedKeymapIsUsedOnlyWhereItAgreesWithTheEvent) {
  XkbContext xkb;
  auto jp = xkb.Compile("jp106", "jp");
  auto us = xkb.Compile("pc105", "us");
  struct Row {
    xkb_keymap* Keymap;
    uint32_t Evdev;
    xkb_keysym_t EventSym;
    bool Shift;
    int32_t Code;
  };
  const Row rows[] = {
      {jp.get(), 39, ';', false, 187},  // the guess is right: ";"/"+" adds
      {jp.get(), 39, '+', true, 187},
      {jp.get(), 12, '=', true, 189},  // Shift+"-" types "=" and subtracts
      {jp.get(), 40, '*', true, 186},
      {us.get(), 39, '+', true, 187},  // user types jp, guess is us: disagrees,
      {us.get(), 40, '*', true, 186},  // the shifted symbol decides
      {nullptr, 13, '+', true, 187},   // no keymap at all
      {nullptr, 30, 'Q', true, 81},    // an AZERTY user's "a" place typed Q
      {us.get(), 30, XKB_KEY_Cyrillic_ef, false, 65},
  };
  for (const Row& row : rows) {
    KeyFacts facts;
    facts.Keycode = Xkb(row.Evdev);
    keymap::SymbolsFromGuessedKeymap(facts, row.Keymap, row.EventSym, row.Shift);
    EXPECT_EQ(keymap::VirtualKeyFromFacts(facts), row.Code) << "key " << row.Evdev << " sym " << row.EventSym;
  }
}

// Qt's offscreen platform: no keycode, Qt's key code is all there is.
TEST(Keymap, EventWithoutNativeDataFallsBackToQtKey) {
  struct Row {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    int32_t Code;
  };
  const Row rows[] = {
      {Qt::Key_5, Qt::NoModifier, 53},
      {Qt::Key_5, Qt::KeypadModifier, 101},
      {Qt::Key_0, Qt::KeypadModifier, 96},
      {Qt::Key_A, Qt::ShiftModifier, 65},
      {Qt::Key_A, Qt::AltModifier | Qt::ControlModifier, 65},
      {Qt::Key_Z, Qt::NoModifier, 90},
      {Qt::Key_Semicolon, Qt::NoModifier, 186},
      {Qt::Key_Colon, Qt::ShiftModifier, 186},
      {Qt::Key_Asterisk, Qt::ShiftModifier, 186},
      {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
      {Qt::Key_Equal, Qt::NoModifier, 187},
      {Qt::Key_Plus, Qt::ShiftModifier, 187},
      {Qt::Key_Plus, Qt::KeypadModifier, 107},
      {Qt::Key_Minus, Qt::NoModifier, 189},
      {Qt::Key_Minus, Qt::KeypadModifier, 109},
      {Qt::Key_Period, Qt::NoModifier, 190},
      {Qt::Key_Period, Qt::KeypadModifier, 110},
      {Qt::Key_Slash, Qt::NoModifier, 191},
      {Qt::Key_Slash, Qt::KeypadModifier, 111},
      {Qt::Key_Return, Qt::NoModifier, 13},
      {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Insert, Qt::KeypadModifier, 45},
      {Qt::Key_Left, Qt::NoModifier, 37},
      {Qt::Key_Help, Qt::NoModifier, 47},
      {Qt::Key_F5, Qt::NoModifier, 116},
      {Qt::Key_Shift, Qt::ShiftModifier, 16},
      {Qt::Key_Space, Qt::NoModifier, 32},
      {Qt::Key_Backspace, Qt::NoModifier, 8},
      {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const Row& row : rows) {
    QKeyEvent event(QEvent::KeyPress, row.Key, row.Modifiers);
    EXPECT_EQ(VirtualKeyFromEvent(event), row.Code) << "Qt key 0x" << std::hex << row.Key;
  }
}

}  // namespace
