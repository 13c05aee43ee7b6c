// Key codes: the command codes the calculator takes. Each is a Windows
// virtual-key code, which names the physical key that went down, never the
// character it types. The numbers are written here alone: the window's key
// map produces them, its layout table gives them to the on-screen keys, and
// DecodeCommand (core/commands.h) makes them commands.
#pragma once

#include <cstdint>

namespace vk {

inline constexpr int32_t kBack = 8;  // Backspace
inline constexpr int32_t kTab = 9;
inline constexpr int32_t kClear = 12;   // the pad's 5 with Num Lock off
inline constexpr int32_t kReturn = 13;  // Enter, in the main block and on the pad
inline constexpr int32_t kShift = 16;
inline constexpr int32_t kControl = 17;
inline constexpr int32_t kMenu = 18;  // Alt
inline constexpr int32_t kPause = 19;
inline constexpr int32_t kCapital = 20;  // Caps Lock
inline constexpr int32_t kEscape = 27;
inline constexpr int32_t kConvert = 28;     // the Japanese henkan key
inline constexpr int32_t kNonConvert = 29;  // the Japanese muhenkan key
inline constexpr int32_t kSpace = 32;
// The navigation keys, which the pad also sends with Num Lock off.
inline constexpr int32_t kPrior = 33;  // Page Up
inline constexpr int32_t kNext = 34;   // Page Down
inline constexpr int32_t kEnd = 35;
inline constexpr int32_t kHome = 36;
inline constexpr int32_t kLeft = 37;
inline constexpr int32_t kUp = 38;
inline constexpr int32_t kRight = 39;
inline constexpr int32_t kDown = 40;
inline constexpr int32_t kSnapshot = 44;  // Print Screen
inline constexpr int32_t kInsert = 45;
inline constexpr int32_t kDelete = 46;
inline constexpr int32_t kHelp = 47;

// The main block's digit and letter keys: the code of the digit or of the
// capital letter.
constexpr int32_t Digit(int digit) { return 48 + digit; }
constexpr int32_t Letter(char capital) { return capital; }

inline constexpr int32_t kLWin = 91;
inline constexpr int32_t kRWin = 92;
inline constexpr int32_t kApps = 93;  // the menu key

// The numeric pad with Num Lock on.
constexpr int32_t PadDigit(int digit) { return 96 + digit; }
inline constexpr int32_t kMultiply = 106;
inline constexpr int32_t kAdd = 107;
inline constexpr int32_t kSeparator = 108;  // the pad's comma
inline constexpr int32_t kSubtract = 109;
inline constexpr int32_t kDecimal = 110;
inline constexpr int32_t kDivide = 111;

// F1 to F24.
constexpr int32_t Function(int number) { return 111 + number; }

inline constexpr int32_t kNumLock = 144;
inline constexpr int32_t kScroll = 145;  // Scroll Lock

// The punctuation keys, named after what they type on the US layout.
inline constexpr int32_t kOem1 = 186;       // ";" and ":"
inline constexpr int32_t kOemPlus = 187;    // "=" and "+"
inline constexpr int32_t kOemComma = 188;   // "," and "<"
inline constexpr int32_t kOemMinus = 189;   // "-" and "_"
inline constexpr int32_t kOemPeriod = 190;  // "." and ">"
inline constexpr int32_t kOem2 = 191;       // "/" and "?"
inline constexpr int32_t kOem3 = 192;       // "`" and "~"
inline constexpr int32_t kOem4 = 219;       // "[" and "{"
inline constexpr int32_t kOem5 = 220;       // "\" and "|"
inline constexpr int32_t kOem6 = 221;       // "]" and "}"
inline constexpr int32_t kOem7 = 222;       // "'" and '"'
inline constexpr int32_t kOem8 = 223;       // the French "!" key
inline constexpr int32_t kOem102 = 226;     // the extra key of ISO keyboards
inline constexpr int32_t kHiragana = 242;   // the Japanese katakana/hiragana key

}  // namespace vk
