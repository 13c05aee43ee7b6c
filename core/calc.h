// The calculator core: state, display interface, the engine that runs one
// command code at a time, and the two number/text conversions. No toolkit
// dependency; the window and calcprobe both drive it through this header.
//
// The engine keeps no entry buffer of its own: the main display text IS the
// number being typed. Every command starts by reading that text back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors.h"

// Operator codes: the argument of ApplyOperator and the values of PendingOp.
enum : int32_t { opDivide = 1, opMultiply = 2, opSubtract = 3, opAdd = 4, opEquals = 5 };

struct TCalcState {
  int32_t NewNumber = 1;
  int32_t AfterEquals = 0;
  int32_t PendingOp = opAdd;
  double Accumulator = 0.0;
  double Memory = 0.0;
  double LastOperand = 0.0;
};

// What the engine reads and writes; the window backs it with its labels.
class TCalcDisplay {
 public:
  virtual ~TCalcDisplay() = default;
  // Valid until the next SetMainText.
  virtual std::string_view GetMainText() const = 0;
  virtual void SetMainText(std::string_view text) = 0;
  virtual void SetOperatorText(std::string_view text) = 0;
  virtual void SetMemoryText(std::string_view text) = 0;
  virtual void ToggleHelpPanel() = 0;
};

class TCalcEngine {
 public:
  explicit TCalcEngine(TCalcDisplay& display) : display_(display) {}

  // Runs one command code. Leaves with EZeroDivide, EInvalidOp or EOverflow;
  // an unconvertible main display text is mended silently first.
  void HandleKey(int32_t code);
  void ApplyOperator(int32_t op);

  const TCalcState& State() const { return state_; }
  TCalcState& State() { return state_; }

 private:
  TCalcDisplay& display_;
  TCalcState state_;
};

// A number's display text; at most 22 characters, so it never allocates.
class NumberText {
 public:
  std::string_view view() const { return {buf_, len_}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

 private:
  friend NumberText NumberToText(double value);
  char buf_[32];
  std::size_t len_ = 0;
};

// Up to 15 significant digits, "0" for both zeros, "INF"/"NAN" otherwise.
NumberText NumberToText(double value);
// Throws EConvertError (bad grammar, beyond the 80-bit range) or EOverflow.
double TextToNumber(std::string_view text);
