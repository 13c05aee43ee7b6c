// The code table. The two digit ranges are the main block's digit keys and
// the numeric pad with Num Lock on. The navigation codes are also what the
// pad sends with Num Lock off, which is why e.g. Insert (pad 0) changes sign.
#include "core/commands.h"

#include "core/key_codes.h"

TKeyCommand DecodeCommand(int32_t code) noexcept {
  using namespace vk;
  if (code >= Digit(0) && code <= Digit(9)) return {TCommand::cmDigit, code - Digit(0)};
  if (code >= PadDigit(0) && code <= PadDigit(9)) return {TCommand::cmDigit, code - PadDigit(0)};
  switch (code) {
    case kBack:
    case kDelete:
    case Letter('B'): return {TCommand::cmBackspace};
    case kReturn: return {TCommand::cmEquals};
    case kSpace:
    case kInsert: return {TCommand::cmChangeSign};
    case kPrior:
    case kHome:
    case Letter('C'): return {TCommand::cmClearEntry};
    case kNext:
    case kEnd:
    case Letter('A'): return {TCommand::cmAllClear};
    case kLeft:
    case Letter('D'):
    case Letter('K'): return {TCommand::cmMemoryClear};
    case kUp:
    case Letter('P'): return {TCommand::cmMemoryAdd};
    case kRight:
    case Letter('R'): return {TCommand::cmMemoryRecall};
    case kDown:
    case Letter('M'): return {TCommand::cmMemorySubtract};
    case kHelp:
    case Letter('H'): return {TCommand::cmHelpToggle};
    case kMultiply:
    case kOem1: return {TCommand::cmMultiply};
    case kAdd:
    case kOemPlus: return {TCommand::cmAdd};
    case kSubtract:
    case kOemMinus: return {TCommand::cmSubtract};
    case kDecimal:
    case kOemPeriod: return {TCommand::cmDecimalPoint};
    case kDivide:
    case kOem2: return {TCommand::cmDivide};
    default: return {TCommand::cmNone};  // unlisted codes are no command
  }
}
