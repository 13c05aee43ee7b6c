// Command codes: turns the integer code of a key-down or a click (a Windows
// virtual-key code, or the Tag of an on-screen key; core/key_codes.h names
// them) into a named command. This is the only place that knows which code
// means which command; the engine switches on CalcCommand and never looks at a
// raw code again.
#pragma once

#include <cstdint>

enum class CalcCommand {
  cmNone,  // the code names no command; only the display conversion runs
  cmDigit,
  cmDecimalPoint,
  cmBackspace,
  cmChangeSign,
  cmClearEntry,
  cmAllClear,
  cmMemoryClear,
  cmMemoryAdd,
  cmMemorySubtract,
  cmMemoryRecall,
  cmHelpToggle,
  cmDivide,
  cmMultiply,
  cmSubtract,
  cmAdd,
  cmEquals,
};

struct KeyCommand {
  CalcCommand Command = CalcCommand::cmNone;
  int32_t Digit = 0;  // 0 to 9, meaningful for cmDigit only
};

// Total: every 32-bit code maps to something, unlisted codes to cmNone.
KeyCommand DecodeCommand(int32_t code) noexcept;
