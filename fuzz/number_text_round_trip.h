// The number texts' round trip, shared by the fuzz target and the corpus
// replay in the core tests: any text that reads as a number is shown, and
// the shown text must read back as itself. The calculator takes its
// operands from the display, so a text that drifted on rereading would
// change results.
//
// Two number texts on two lines are also the operands of the four
// operations: each result must be the x87 unit's (where there is one, x86)
// and its text must read back as itself.
#pragma once

#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "core/arith.h"
#include "core/number_text.h"
#include "tests/core/x87_pairs.h"

namespace number_text_round_trip {

// What went wrong with text, or an empty text when nothing did. A text that
// is no number is fine.
inline std::string NumberFault(std::string_view text) {
  double value;
  try {
    value = TextToNumber(text);
  } catch (const Exception&) {
    return {};
  }
  const std::string shown(NumberToText(value).view());
  if (shown.size() > 22) return "shown as " + shown + ", over 22 characters";
  try {
    const std::string again(NumberToText(TextToNumber(shown)).view());
    if (again != shown) return shown + " reads back as " + again;
  } catch (const OverflowError&) {
    // Only the largest doubles round to a 15-digit text beyond the range.
    if (std::fabs(value) < 1.797e308) return shown + " overflows on rereading";
  } catch (const Exception& e) {
    return shown + " does not read back: " + e.what();
  }
  return {};
}

inline std::string OperationFault(std::string_view text) {
  const std::size_t line = text.find('\n');
  if (line == std::string_view::npos) return {};
  double a, b;
  try {
    a = TextToNumber(text.substr(0, line));
    b = TextToNumber(text.substr(line + 1));
  } catch (const Exception&) {
    return {};
  }
  struct {
    Operator op;
    char sign;
  } const operations[] = {{Operator::opAdd, '+'},
                          {Operator::opSubtract, '-'},
                          {Operator::opMultiply, '*'},
                          {Operator::opDivide, '/'}};
  for (const auto& o : operations) {
    const std::string what =
        std::string(NumberToText(a).view()) + " " + o.sign + " " + std::string(NumberToText(b).view());
    Evaluation result;
    try {
      result = Evaluate(o.op, a, b);
    } catch (const Exception&) {
      if (o.op == Operator::opDivide && b == 0.0) continue;
      return what + " failed";
    }
    if (o.op == Operator::opDivide && b == 0.0) return what + " gave a result";
    if (x87_pairs::kHaveHardware) {
      const double unit = x87_pairs::Hardware(o.sign, a, b);
      if (std::bit_cast<std::uint64_t>(unit) != std::bit_cast<std::uint64_t>(result.Value)) {
        return what + " is " + NumberToText(result.Value).str() + ", not the x87 unit's " +
               NumberToText(unit).str();
      }
      if (result.Overflow != std::isinf(unit)) return what + ": overflow judged unlike the x87 unit";
    }
    if (!result.Overflow) {
      const std::string fault = NumberFault(NumberToText(result.Value).view());
      if (!fault.empty()) return what + ": " + fault;
    }
  }
  return {};
}

inline std::string Fault(std::string_view text) {
  std::string fault = NumberFault(text);
  return fault.empty() ? OperationFault(text) : fault;
}

}  // namespace number_text_round_trip
