// The calculator engine: its state, the display interface it reads and
// writes, and the engine that runs one command code at a time. It neither
// decodes key codes (commands.h) nor converts numbers (number_text.h), and
// it knows no toolkit; the window and calcprobe both drive it through here.
//
// The engine keeps no entry buffer of its own: the main display text IS the
// number being typed. Every command starts by reading that text back.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/operator.h"

struct CalcState {
  int32_t NewNumber = 1;
  int32_t AfterEquals = 0;
  Operator PendingOp = Operator::opAdd;
  double Accumulator = 0.0;
  double Memory = 0.0;
  double LastOperand = 0.0;
};

// What the engine reads and writes; the window backs it with its labels.
class CalcDisplay {
 public:
  virtual ~CalcDisplay() = default;
  // Valid until the next SetMainText.
  virtual std::string_view GetMainText() const = 0;
  virtual void SetMainText(std::string_view text) = 0;
  virtual void SetOperatorText(std::string_view text) = 0;
  virtual void SetMemoryText(std::string_view text) = 0;
  virtual void ToggleHelpPanel() = 0;
};

class CalcEngine {
 public:
  explicit CalcEngine(CalcDisplay& display) : display_(display) {}

  // Runs one command code. Leaves with ZeroDivideError, InvalidOpError or OverflowError;
  // an unconvertible main display text is mended silently first.
  void HandleKey(int32_t code);
  // Throws std::invalid_argument for a value outside the five operators.
  void ApplyOperator(Operator op);
  // Enters a number from outside (a paste) as memory recall enters the
  // memory, zero included: shown, a new calculation after equals, extended
  // by the digits typed next. Throws std::invalid_argument unless finite.
  void EnterNumber(double value);

  const CalcState& State() const { return state_; }
  CalcState& State() { return state_; }

 private:
  void Recall(double value);

  CalcDisplay& display_;
  CalcState state_;
};
