#include "core/arith.h"

#include <cmath>
#include <limits>
#include <string>

#include "base/errors.h"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the calculator's arithmetic needs the 80-bit x87 extended format");
#ifdef __FAST_MATH__
#error "fast-math would change the rounding the calculator relies on"
#endif

namespace {

// The store of an x87 result into a double: round to nearest, and a value
// that rounds beyond the largest finite double overflows. Operands are
// finite doubles, so the extended result itself is always finite.
Evaluation Store(long double exact) {
  const double stored = static_cast<double>(exact);
  return {stored, std::isinf(stored)};
}

}  // namespace

Evaluation Evaluate(Operator op, double left, double right) {
  using enum Operator;
  const long double a = left;
  const long double b = right;
  CheckOperator(op);
  switch (op) {
    case opDivide:
      if (right == 0.0) {
        if (left == 0.0) throw InvalidOpError(std::string(msg::kInvalidOp));
        throw ZeroDivideError(std::string(msg::kZeroDivide));
      }
      return Store(a / b);
    case opMultiply: return Store(a * b);
    case opSubtract: return Store(a - b);
    case opAdd: return Store(a + b);
    case opEquals: break;
  }
  return {right, false};
}
