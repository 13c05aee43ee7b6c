// Evaluation as on an x87 unit: rounded to a 64-bit significand first, then
// to a double. The pairs below are chosen so that the two roundings give a
// different double than one correct rounding would.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "base/errors.h"
#include "core/arith.h"

using enum Operator;

namespace {

// Volatile keeps the compiler from folding the plain double operations.
double PlainAdd(double a, double b) {
  volatile double x = a, y = b;
  return x + y;
}
double PlainMultiply(double a, double b) {
  volatile double x = a, y = b;
  return x * y;
}

TEST(CoreArith, AdditionRoundsTwice) {
  // 1 + 2^-53 + 2^-64: the 2^-64 is a tie in the extended format, which
  // goes to even and leaves 1 + 2^-53, a tie again for the double.
  const double b = std::ldexp(1.0, -53) + std::ldexp(1.0, -64);
  ASSERT_EQ(PlainAdd(1.0, b), 1.0 + DBL_EPSILON);
  EXPECT_EQ(Evaluate(opAdd, 1.0, b).Value, 1.0);
  EXPECT_EQ(Evaluate(opSubtract, 1.0, -b).Value, 1.0);
  EXPECT_EQ(Evaluate(opAdd, -1.0, -b).Value, -1.0);
}

TEST(CoreArith, MultiplicationRoundsTwice) {
  // (1 + 2^-21)(1 + 2^-32 + 2^-43) = 1 + 2^-21 + 2^-32 + 2^-43 + 2^-53 + 2^-64.
  const double a = 1.0 + std::ldexp(1.0, -21);
  const double b = 1.0 + std::ldexp(1.0, -32) + std::ldexp(1.0, -43);
  const double down = 1.0 + std::ldexp(1.0, -21) + std::ldexp(1.0, -32) + std::ldexp(1.0, -43);
  ASSERT_EQ(PlainMultiply(a, b), down + DBL_EPSILON);
  EXPECT_EQ(Evaluate(opMultiply, a, b).Value, down);
}

TEST(CoreArith, DivisionFailsBeforeAnyResult) {
  EXPECT_THROW(Evaluate(opDivide, 5.0, 0.0), ZeroDivideError);
  EXPECT_THROW(Evaluate(opDivide, -5.0, -0.0), ZeroDivideError);
  EXPECT_THROW(Evaluate(opDivide, 0.0, 0.0), InvalidOpError);
  EXPECT_THROW(Evaluate(opDivide, -0.0, 0.0), InvalidOpError);
  EXPECT_EQ(Evaluate(opDivide, 0.0, 5.0).Value, 0.0);
}

TEST(CoreArith, OverflowIsJudgedOnTheStoredDouble) {
  EXPECT_TRUE(Evaluate(opMultiply, 1e304, 1e5).Overflow);
  EXPECT_TRUE(Evaluate(opAdd, DBL_MAX, DBL_MAX).Overflow);
  EXPECT_TRUE(Evaluate(opSubtract, -DBL_MAX, DBL_MAX).Overflow);
  EXPECT_TRUE(Evaluate(opDivide, DBL_MAX, 0.5).Overflow);
  EXPECT_TRUE(Evaluate(opDivide, 1.0, std::ldexp(1.0, -1074)).Overflow);
  // Half an ulp above the largest double rounds up (ties to even) and
  // overflows; a quarter ulp rounds back down to it.
  const double halfUlp = std::ldexp(1.0, 970);
  EXPECT_TRUE(Evaluate(opAdd, DBL_MAX, halfUlp).Overflow);
  const Evaluation quarter = Evaluate(opAdd, DBL_MAX, halfUlp / 2);
  EXPECT_FALSE(quarter.Overflow);
  EXPECT_EQ(quarter.Value, DBL_MAX);
  // Just under half an ulp: the extended rounding lands exactly on the
  // halfway point, and the store then overflows, where a single rounding
  // would give the largest double.
  const double underHalf = std::nextafter(halfUlp, 0.0);
  ASSERT_EQ(PlainAdd(DBL_MAX, underHalf), DBL_MAX);
  EXPECT_TRUE(Evaluate(opAdd, DBL_MAX, underHalf).Overflow);
}

TEST(CoreArith, UnderflowIsQuiet) {
  const Evaluation tiny = Evaluate(opMultiply, 1e-300, 1e-300);
  EXPECT_FALSE(tiny.Overflow);
  EXPECT_EQ(tiny.Value, 0.0);
  const double minSub = std::ldexp(1.0, -1074);
  EXPECT_EQ(Evaluate(opDivide, minSub, 2.0).Value, 0.0);  // tie to even
  EXPECT_EQ(Evaluate(opMultiply, minSub, 1.5).Value, 2 * minSub);
  EXPECT_EQ(Evaluate(opSubtract, DBL_MIN, std::nextafter(DBL_MIN, 0.0)).Value, minSub);
}

TEST(CoreArith, EqualsYieldsTheRightOperand) {
  EXPECT_EQ(Evaluate(opEquals, 3.0, 7.0).Value, 7.0);
  EXPECT_THROW(Evaluate(static_cast<Operator>(0), 1.0, 1.0), std::invalid_argument);
}

}  // namespace
