#pragma once
// The calculator window's keys by what they do: the window indexes its keys
// by these roles, and the layout table (layout.h) gives each role its key,
// with its place, caption and command code.

#include <cstddef>
#include <cstdint>

enum class KeyRole : uint8_t {
  None,  // a control that is no key
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Point,  // the decimal point
  Add,
  Subtract,
  Multiply,
  Divide,  // the divide key, "/" (the keyboard's / and the numeric pad's both reach it)
  Equals,
  ChangeSign,  // +/-
  ClearEntry,  // C
  AllClear,    // AC
  Backspace,   // BS
  MemoryAdd,
  MemorySubtract,
  MemoryRecall,
  MemoryClear,
  Help,     // ?: shows and hides the help panel
  Picture,  // BK: the background picture on or off
  Color,    // COL: the key colour
  Load,     // LOAD: a picture from a file
  Default,  // DEFAULT: the default picture again
};

inline constexpr std::size_t kKeyRoleCount = static_cast<std::size_t>(KeyRole::Default) + 1;
