#include "core/arith.h"

#include <cmath>
#include <string>

#include "base/errors.h"
#include "core/x87_ops.h"

namespace {

// Operands are finite doubles (the engine holds nothing else), so the
// extended result is always finite and only the store can overflow.
// Anything else gets the plain double operation, which the x87 matches for
// infinities.
Evaluation Stored(double value) { return {value, std::isinf(value)}; }

template <class Op, class Plain>
Evaluation Operate(double left, double right, Op op, Plain plain) {
  if (!x87::detail::IsFinite(left) || !x87::detail::IsFinite(right)) return Stored(plain(left, right));
  return Stored(op(left, right));
}

}  // namespace

Evaluation Evaluate(Operator op, double left, double right) {
  using enum Operator;
  CheckOperator(op);
  switch (op) {
    case opDivide:
      if (right == 0.0) {
        if (left == 0.0) throw InvalidOpError(std::string(msg::kInvalidOp));
        throw ZeroDivideError(std::string(msg::kZeroDivide));
      }
      return Operate(left, right, x87::Divide<>, [](double a, double b) { return a / b; });
    case opMultiply: return Operate(left, right, x87::Multiply<>, [](double a, double b) { return a * b; });
    case opSubtract: return Operate(left, right, x87::Subtract<>, [](double a, double b) { return a - b; });
    case opAdd: return Operate(left, right, x87::Add<>, [](double a, double b) { return a + b; });
    case opEquals: break;
  }
  return {right, false};
}
