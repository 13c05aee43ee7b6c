// Arithmetic of the calculator: the four operators as an x87 unit with a
// 64-bit significand computes them. The exact result is rounded once to the
// extended format, then again to a double when it is stored. The second
// rounding is deliberate: results differ from plain double arithmetic in
// the last bit now and then, and the calculator reproduces that.
//
// Failures are detected by checks, never by hardware traps, so the
// floating-point environment of the process is left alone.
#pragma once

#include "core/operator.h"

struct Evaluation {
  double Value = 0.0;
  // The stored double would exceed the largest finite double. The caller
  // decides when to raise OverflowError: the engine first updates the operator
  // indicator, as the hardware's delayed exception did.
  bool Overflow = false;
};

// Evaluates `left op right` (opEquals yields right). Throws ZeroDivideError
// (non-zero / 0) or InvalidOpError (0 / 0) before producing anything; throws
// std::invalid_argument for a value outside the five operators.
Evaluation Evaluate(Operator op, double left, double right);
