// The code table. The two digit ranges are the main block's digit keys
// (48-57, equal to the characters' codes) and the numeric pad with Num Lock
// on (96-105). The navigation codes are also what the pad sends with Num
// Lock off, which is why e.g. 45 (Insert, pad 0) changes sign.
#include "core/commands.h"

TKeyCommand DecodeCommand(int32_t code) noexcept {
  if (code >= 48 && code <= 57) return {TCommand::cmDigit, code - 48};
  if (code >= 96 && code <= 105) return {TCommand::cmDigit, code - 96};
  // clang-format off
  switch (code) {
    case 8:    // Backspace
    case 46:   // Delete
    case 66:   // B
      return {TCommand::cmBackspace};
    case 13:   // Enter
      return {TCommand::cmEquals};
    case 32:   // Space
    case 45:   // Insert
      return {TCommand::cmChangeSign};
    case 33:   // Page Up
    case 36:   // Home
    case 67:   // C
      return {TCommand::cmClearEntry};
    case 34:   // Page Down
    case 35:   // End
    case 65:   // A
      return {TCommand::cmAllClear};
    case 37:   // left arrow
    case 68:   // D
    case 75:   // K
      return {TCommand::cmMemoryClear};
    case 38:   // up arrow
    case 80:   // P
      return {TCommand::cmMemoryAdd};
    case 39:   // right arrow
    case 82:   // R
      return {TCommand::cmMemoryRecall};
    case 40:   // down arrow
    case 77:   // M
      return {TCommand::cmMemorySubtract};
    case 47:   // Help
    case 72:   // H
      return {TCommand::cmHelpToggle};
    case 106:  // pad *
    case 186:  // OEM_1
      return {TCommand::cmMultiply};
    case 107:  // pad +
    case 187:  // OEM_PLUS
      return {TCommand::cmAdd};
    case 109:  // pad -
    case 189:  // OEM_MINUS
      return {TCommand::cmSubtract};
    case 110:  // pad .
    case 190:  // OEM_PERIOD
      return {TCommand::cmDecimalPoint};
    case 111:  // pad /
    case 191:  // OEM_2
      return {TCommand::cmDivide};
    default:   // unlisted codes are no command
      return {TCommand::cmNone};
  }
  // clang-format on
}
