// The engine: runs one command on the state and the display.
//
// There is no entry buffer besides the main display text: digits and the
// point are appended to it, backspace shortens it, and every command starts
// by reading it back as a number. That is why "-" (backspace on "-5") or
// 309 nines can sit on the display: the next command finds them
// unconvertible and puts the running result there instead.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "core/arith.h"
#include "core/commands.h"
#include "core/engine.h"
#include "core/number_text.h"

using enum Operator;

namespace {

// A copy of the main display text to derive the next text from: the view
// the display hands out dies with the next SetMainText. Short texts, which
// are all texts but absurdly long entries, stay off the heap.
class TextCopy {
 public:
  explicit TextCopy(std::string_view text) : on_heap_(text.size() >= sizeof small_) {
    if (on_heap_) {
      large_.reserve(text.size() + 1);
      large_.assign(text);
    } else {
      std::memcpy(small_, text.data(), text.size());
      len_ = text.size();
    }
  }
  // Room for one more character is always there.
  void Append(char c) {
    if (on_heap_) {
      large_.push_back(c);
    } else {
      small_[len_++] = c;
    }
  }
  void DropLast() {
    if (on_heap_) {
      large_.pop_back();
    } else if (len_ > 0) {
      --len_;
    }
  }
  std::string_view View() const {
    return on_heap_ ? std::string_view(large_) : std::string_view(small_, len_);
  }

 private:
  bool on_heap_;
  char small_[64];
  std::size_t len_ = 0;
  std::string large_;
};

std::string_view IndicatorText(Operator op) {
  switch (op) {
    case opDivide: return "/";
    case opMultiply: return "X";
    case opSubtract: return "-";
    case opAdd: return "+";
    case opEquals: return "=";
  }
  return "=";  // not reached: ApplyOperator refuses other values first
}

}  // namespace

void CalcEngine::HandleKey(int32_t code) {
  // Step 1: read the entry back. An unconvertible text is not the user's
  // error; the running result replaces it without a word.
  double entry = 0.0;
  bool convertible = true;
  try {
    entry = TextToNumber(display_.GetMainText());
  } catch (const ConvertError&) {
    convertible = false;
  } catch (const OverflowError&) {
    convertible = false;
  }
  if (!convertible) {
    display_.SetMainText(NumberToText(state_.Accumulator));
    state_.NewNumber = 1;
    entry = state_.Accumulator;
  }

  const KeyCommand key = DecodeCommand(code);
  CalcState& s = state_;

  // Digits, the point and a recall right after equals start a new
  // calculation: with PendingOp 5 the next operator loads the entry into
  // the accumulator instead of combining it with the old result.
  auto startEntry = [&] {
    if (s.AfterEquals == 1) {
      s.Accumulator = 0.0;
      s.AfterEquals = 0;
      s.PendingOp = opEquals;
    }
    if (s.NewNumber == 1) {
      display_.SetMainText("");
      s.NewNumber = 0;
    }
  };

  switch (key.Command) {
    case CalcCommand::cmNone: return;
    case CalcCommand::cmDigit: {
      startEntry();
      const std::string_view text = display_.GetMainText();
      if (text == "0") return;  // no leading zeros: "0", "5" stays "0"
      TextCopy next(text);
      next.Append(static_cast<char>('0' + key.Digit));
      display_.SetMainText(next.View());
      return;
    }
    case CalcCommand::cmDecimalPoint: {
      startEntry();
      const std::string_view text = display_.GetMainText();
      if (text.find('.') != std::string_view::npos) return;
      TextCopy next(text);
      next.Append('.');
      display_.SetMainText(next.View());
      return;
    }
    case CalcCommand::cmBackspace: {
      if (s.NewNumber == 1) return;
      const std::string_view text = display_.GetMainText();
      if (text.size() <= 1) {
        display_.SetMainText(NumberToText(0.0));
        s.NewNumber = 1;
        return;
      }
      TextCopy next(text);
      next.DropLast();
      display_.SetMainText(next.View());
      return;
    }
    case CalcCommand::cmChangeSign:
      // NewNumber keeps its value: after "=" the negated result is still
      // replaced by the next digit.
      display_.SetMainText(NumberToText(-entry));
      return;
    case CalcCommand::cmClearEntry:
      display_.SetMainText(NumberToText(s.Accumulator));
      s.NewNumber = 1;
      return;
    case CalcCommand::cmAllClear:
      // AfterEquals and LastOperand survive: "2 + 3 = AC =" gives 3.
      display_.SetMainText("0");
      s.Accumulator = 0.0;
      s.PendingOp = opAdd;
      s.NewNumber = 1;
      return;
    case CalcCommand::cmMemoryClear:
      s.Memory = 0.0;
      display_.SetMemoryText(NumberToText(s.Memory));
      return;
    case CalcCommand::cmMemoryAdd:
    case CalcCommand::cmMemorySubtract: {
      const Evaluation sum =
          Evaluate(key.Command == CalcCommand::cmMemoryAdd ? opAdd : opSubtract, s.Memory, entry);
      if (sum.Overflow) throw OverflowError(std::string(msg::kOverflow));
      s.Memory = sum.Value;
      display_.SetMemoryText(NumberToText(s.Memory));
      return;
    }
    case CalcCommand::cmMemoryRecall:
      if (s.Memory == 0.0) return;
      Recall(s.Memory);
      return;
    case CalcCommand::cmHelpToggle: display_.ToggleHelpPanel(); return;
    case CalcCommand::cmDivide: ApplyOperator(opDivide); return;
    case CalcCommand::cmMultiply: ApplyOperator(opMultiply); return;
    case CalcCommand::cmSubtract: ApplyOperator(opSubtract); return;
    case CalcCommand::cmAdd: ApplyOperator(opAdd); return;
    case CalcCommand::cmEquals: ApplyOperator(opEquals); return;
  }
}

void CalcEngine::EnterNumber(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("not a finite number: " + std::to_string(value));
  Recall(value);
}

void CalcEngine::Recall(double value) {
  CalcState& s = state_;
  display_.SetMainText(NumberToText(value));
  if (s.AfterEquals == 1) {
    s.Accumulator = value;
    s.AfterEquals = 0;
    s.PendingOp = opEquals;
  }
  s.NewNumber = 0;  // digits extend the recalled text
}

void CalcEngine::ApplyOperator(Operator op) {
  CheckOperator(op);
  CalcState& s = state_;
  // Not caught: this fails only on the text of one of the four largest
  // doubles, which step 1 of HandleKey has just put back.
  double v = TextToNumber(display_.GetMainText());
  if (s.AfterEquals == 1) v = s.LastOperand;  // repeated "=" reuses it

  // An operator right after another one (NewNumber 1) only replaces the
  // pending operation; equals always evaluates ("5 + =" gives 10).
  Evaluation result{s.Accumulator, false};
  if (s.NewNumber == 0 || op == opEquals) result = Evaluate(s.PendingOp, s.Accumulator, v);

  s.AfterEquals = 0;
  display_.SetOperatorText(IndicatorText(op));
  if (op == opEquals) s.AfterEquals = 1;
  // Overflow surfaces only now, like the x87's delayed exception: the
  // indicator and AfterEquals have changed, nothing else has.
  if (result.Overflow) throw OverflowError(std::string(msg::kOverflow));
  s.Accumulator = result.Value;

  display_.SetMainText(NumberToText(s.Accumulator));
  s.NewNumber = 1;
  if (s.AfterEquals == 0) s.PendingOp = op;  // equals keeps the operation for repeats
  s.LastOperand = v;
}
