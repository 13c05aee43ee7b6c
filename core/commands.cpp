// The code table. The two digit ranges are the main block's digit keys and
// the numeric pad with Num Lock on. The navigation codes are also what the
// pad sends with Num Lock off, which is why e.g. Insert (pad 0) changes sign.
#include "core/commands.h"

#include "core/key_codes.h"

KeyCommand DecodeCommand(int32_t code) noexcept {
  using namespace vk;
  if (code >= Digit(0) && code <= Digit(9)) return {CalcCommand::cmDigit, code - Digit(0)};
  if (code >= PadDigit(0) && code <= PadDigit(9)) return {CalcCommand::cmDigit, code - PadDigit(0)};
  switch (code) {
    case kBack:
    case kDelete:
    case Letter('B'): return {CalcCommand::cmBackspace};
    case kReturn: return {CalcCommand::cmEquals};
    case kSpace:
    case kInsert: return {CalcCommand::cmChangeSign};
    case kPrior:
    case kHome:
    case Letter('C'): return {CalcCommand::cmClearEntry};
    case kNext:
    case kEnd:
    case Letter('A'): return {CalcCommand::cmAllClear};
    case kLeft:
    case Letter('D'):
    case Letter('K'): return {CalcCommand::cmMemoryClear};
    case kUp:
    case Letter('P'): return {CalcCommand::cmMemoryAdd};
    case kRight:
    case Letter('R'): return {CalcCommand::cmMemoryRecall};
    case kDown:
    case Letter('M'): return {CalcCommand::cmMemorySubtract};
    case kHelp:
    case Letter('H'): return {CalcCommand::cmHelpToggle};
    case kMultiply:
    case kOem1: return {CalcCommand::cmMultiply};
    case kAdd:
    case kOemPlus: return {CalcCommand::cmAdd};
    case kSubtract:
    case kOemMinus: return {CalcCommand::cmSubtract};
    case kDecimal:
    case kOemPeriod: return {CalcCommand::cmDecimalPoint};
    case kDivide:
    case kOem2: return {CalcCommand::cmDivide};
    default: return {CalcCommand::cmNone};  // unlisted codes are no command
  }
}
