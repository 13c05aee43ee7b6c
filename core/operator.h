// Operator codes: the four arithmetic operators and equals, as the engine
// keeps one pending and the arithmetic evaluates it. The numbers 1 to 5 are
// those the calculator's state record has always held (calcprobe prints
// them); nothing else in the core takes an operator as a plain integer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

enum class Operator : int32_t { opDivide = 1, opMultiply = 2, opSubtract = 3, opAdd = 4, opEquals = 5 };

// Throws std::invalid_argument for a number that is none of the five: a state
// record given from outside (calcprobe) may hold any.
inline void CheckOperator(Operator op) {
  if (op < Operator::opDivide || op > Operator::opEquals)
    throw std::invalid_argument("operator code out of range: " + std::to_string(static_cast<int32_t>(op)));
}
