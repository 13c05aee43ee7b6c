// The engine driven through key sequences on a fresh state, as a user
// would press them, and the failures with what they leave behind.
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "core/commands.h"
#include "core/engine.h"
#include "core/number_text.h"
#include "tests/core/test_display.h"

using enum Operator;

namespace {

// Key names used in the tables, each with a code of the command.
int32_t CodeOf(const std::string& key) {
  static const std::map<std::string, int32_t> kKeys = {
      {".", 190}, {"+", 107}, {"-", 109}, {"X", 106}, {"/", 111}, {"=", 13},  {"BS", 8}, {"CS", 32},
      {"CE", 67}, {"AC", 65}, {"MC", 68}, {"M+", 80}, {"M-", 77}, {"RM", 82}, {"H", 72}, {"SHIFT", 16}};
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0];
  return kKeys.at(key);
}

std::vector<std::string> Split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

struct EngineRun {
  TestDisplay display;
  CalcEngine engine{display};

  // Presses one key; returns the failure's class name, or "" for none.
  std::string Press(int32_t code) {
    try {
      engine.HandleKey(code);
    } catch (const Exception& e) {
      return e.ClassName();
    }
    return "";
  }
  std::string Press(const std::string& key) { return Press(CodeOf(key)); }
};

struct SequenceCase {
  const char* keys;
  // Main display after each key; "text!EName" when that key fails.
  const char* mains;
  const char* op;
  const char* memory;
  int32_t newNumber;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class CoreEngineSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(CoreEngineSequence, ShowsTheExpectedTexts) {
  const SequenceCase& c = GetParam();
  const auto keys = Split(c.keys);
  const auto mains = Split(c.mains);
  ASSERT_EQ(keys.size(), mains.size());
  EngineRun run;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string expected = mains[i], failure;
    if (auto bang = expected.find('!'); bang != std::string::npos) {
      failure = expected.substr(bang + 1);
      expected.resize(bang);
    }
    SCOPED_TRACE("key " + std::to_string(i + 1) + " '" + keys[i] + "'");
    EXPECT_EQ(run.Press(keys[i]), failure);
    EXPECT_EQ(run.display.main_, expected);
  }
  EXPECT_EQ(run.display.operator_, c.op);
  EXPECT_EQ(run.display.memory_, c.memory);
  EXPECT_EQ(run.engine.State().NewNumber, c.newNumber);
}

const SequenceCase kSequences[] = {
    // Repeated equals applies the last operation with the last operand again.
    {"2 + 3 = = =", "2 2 3 5 8 11", "=", "0", 1},
    {"1 0 - 3 = =", "1 10 10 3 7 4", "=", "0", 1},
    {"8 / 2 = =", "8 8 2 4 2", "=", "0", 1},
    // A second operator only replaces the first.
    {"5 + - 2 =", "5 5 5 2 3", "=", "0", 1},
    // Equals always evaluates, with the display as right operand.
    {"5 + = =", "5 5 10 15", "=", "0", 1},
    {"5 = =", "5 5 10", "=", "0", 1},
    {"=", "0", "=", "0", 1},
    {"+", "0", "+", "0", 1},
    // After equals: an operator goes on from the result, a digit starts anew.
    {"2 + 3 = X 4 =", "2 2 3 5 5 4 20", "=", "0", 1},
    {"2 + 3 = 7 + 1 =", "2 2 3 5 7 7 1 8", "=", "0", 1},
    {"2 + 3 = . 5 +", "2 2 3 5 . .5 0.5", "+", "0", 1},
    // Entry editing.
    {"0 5", "0 0", "=", "0", 0},
    {"0 . 5", "0 0. 0.5", "=", "0", 0},
    {"0 . BS 5", "0 0. 0 0", "=", "0", 0},
    {"5 . . 2", "5 5. 5. 5.2", "=", "0", 0},
    {". .", ". .", "=", "0", 0},
    {"1 2 BS BS 7", "1 12 1 0 7", "=", "0", 0},
    {"1 2 BS BS", "1 12 1 0", "=", "0", 1},
    {"2 + 3 = BS", "2 2 3 5 5", "=", "0", 1},
    // Change sign converts the entry: the point is lost, NewNumber is kept.
    {"5 CS 3", "5 -5 -53", "=", "0", 0},
    {"5 . CS 3", "5 5. -5 -53", "=", "0", 0},
    {"0 CS", "0 0", "=", "0", 0},
    {"2 + 3 = CS 4", "2 2 3 5 -5 4", "=", "0", 0},
    // The operator shows the accumulator, not the negated display.
    {"2 + 3 = CS X 2 =", "2 2 3 5 -5 5 2 10", "=", "0", 1},
    // Unconvertible texts are replaced by the running result first.
    {"9 + 5 CS BS 3 =", "9 9 5 -5 - 3 12", "=", "0", 1},
    {"5 CS BS SHIFT", "5 -5 - 0", "=", "0", 1},
    // Clear entry and all clear.
    {"2 + 3 CE =", "2 2 3 2 4", "=", "0", 1},
    {"2 + 3 = AC =", "2 2 3 5 0 3", "=", "0", 1},
    // Memory.
    {"1 2 M+ 3 M+ RM", "1 12 12 123 123 135", "=", "135", 0},
    {"RM", "0", "=", "0", 1},
    {"5 M+ AC RM +", "5 5 0 5 5", "+", "5", 1},
    {"7 M- M- MC", "7 7 7 7", "=", "0", 0},
    {"7 M- RM", "7 7 -7", "=", "-7", 0},
    // Failures.
    {"5 / 0 = 2 BS 2 =", "5 5 0 0!EZeroDivide 0 0 2 2.5", "=", "0", 1},
    {"0 / 0 =", "0 0 0 0!EInvalidOp", "/", "0", 0},
};

INSTANTIATE_TEST_SUITE_P(Core, CoreEngineSequence, testing::ValuesIn(kSequences));

TEST(CoreEngine, BothDigitRangesAppendTheDigit) {
  for (int32_t d = 0; d <= 9; ++d) {
    EngineRun run;
    run.Press(49);
    run.Press(48 + d);
    run.Press(96 + d);
    EXPECT_EQ(run.display.main_, "1" + std::string(2, static_cast<char>('0' + d)));
  }
}

TEST(CoreEngine, HelpKeysToggleThePanelOnly) {
  EngineRun run;
  run.Press("7");
  const CalcState before = run.engine.State();
  run.Press(72);
  EXPECT_TRUE(run.display.help_);
  run.Press(47);
  EXPECT_FALSE(run.display.help_);
  EXPECT_EQ(run.display.main_, "7");
  EXPECT_EQ(run.engine.State().NewNumber, before.NewNumber);
}

TEST(CoreEngine, InitialState) {
  EngineRun run;
  const CalcState& s = run.engine.State();
  EXPECT_EQ(s.NewNumber, 1);
  EXPECT_EQ(s.AfterEquals, 0);
  EXPECT_EQ(s.PendingOp, opAdd);
  EXPECT_EQ(s.Accumulator, 0.0);
  EXPECT_EQ(s.Memory, 0.0);
  EXPECT_EQ(s.LastOperand, 0.0);
}

void ExpectSameState(const CalcState& a, const CalcState& b) {
  EXPECT_EQ(a.NewNumber, b.NewNumber);
  EXPECT_EQ(a.AfterEquals, b.AfterEquals);
  EXPECT_EQ(a.PendingOp, b.PendingOp);
  EXPECT_EQ(a.Accumulator, b.Accumulator);
  EXPECT_EQ(a.Memory, b.Memory);
  EXPECT_EQ(a.LastOperand, b.LastOperand);
}

// Codes without a command still read the display back, so an unconvertible
// text is replaced; nothing else changes.
TEST(CoreEngine, UnlistedCodesOnlyConvertTheDisplay) {
  for (int32_t code : {0, 12, 16, 17, 18, 27, 108, 112, 123, 188, -1, 300, 65536 + 48}) {
    ASSERT_EQ(DecodeCommand(code).Command, CalcCommand::cmNone);
    SCOPED_TRACE(code);
    EngineRun run;
    for (const char* k : {"9", "+", "5", "M+", "CS", "BS"}) run.Press(k);
    ASSERT_EQ(run.display.main_, "-");
    CalcState expected = run.engine.State();
    expected.NewNumber = 1;
    EXPECT_EQ(run.Press(code), "");
    EXPECT_EQ(run.display.main_, "9");
    EXPECT_EQ(run.display.operator_, "+");
    EXPECT_EQ(run.display.memory_, "5");
    ExpectSameState(run.engine.State(), expected);

    run.Press("4");
    expected = run.engine.State();
    run.Press(code);
    EXPECT_EQ(run.display.main_, "4");
    ExpectSameState(run.engine.State(), expected);
  }
}

TEST(CoreEngine, DivisionByZeroChangesNothing) {
  EngineRun run;
  for (const char* k : {"5", "/", "0"}) run.Press(k);
  const CalcState before = run.engine.State();
  EXPECT_EQ(run.Press("="), "EZeroDivide");
  ExpectSameState(run.engine.State(), before);
  EXPECT_EQ(run.display.main_, "0");
  EXPECT_EQ(run.display.operator_, "/");
  EXPECT_EQ(run.engine.State().NewNumber, 0);
}

TEST(CoreEngine, FailureMessages) {
  TestDisplay display;
  CalcEngine engine(display);
  for (int32_t code : {53, 111, 48}) engine.HandleKey(code);
  try {
    engine.HandleKey(13);
    FAIL() << "no failure";
  } catch (const ZeroDivideError& e) {
    EXPECT_EQ(e.Message(), "0 による浮動小数点数除算");
  }
  engine.HandleKey(65);
  for (int32_t code : {111, 48}) engine.HandleKey(code);
  try {
    engine.HandleKey(13);
    FAIL() << "no failure";
  } catch (const InvalidOpError& e) {
    EXPECT_EQ(e.Message(), "不正な浮動小数点数演算命令");
  }
}

// An overflowing evaluation has already set the indicator and AfterEquals,
// but keeps the accumulator, the display, NewNumber, PendingOp, LastOperand.
TEST(CoreEngine, OverflowInEvaluationAftermath) {
  EngineRun run;
  CalcState& s = run.engine.State();
  s.Accumulator = 1e304;
  s.AfterEquals = 1;
  s.LastOperand = 1e16;
  run.display.main_ = "1E304";
  EXPECT_EQ(run.Press("X"), "");
  EXPECT_EQ(run.display.main_, "1E304");
  for (const char* k : {"1", "0", "0", "0", "0", "0"}) run.Press(k);

  EXPECT_EQ(run.Press("+"), "EOverflow");
  EXPECT_EQ(run.display.operator_, "+");
  EXPECT_EQ(run.display.main_, "100000");
  EXPECT_EQ(s.NewNumber, 0);
  EXPECT_EQ(s.AfterEquals, 0);
  EXPECT_EQ(s.PendingOp, opMultiply);
  EXPECT_EQ(s.Accumulator, 1e304);
  EXPECT_EQ(s.LastOperand, 1e16);

  EXPECT_EQ(run.Press("="), "EOverflow");
  EXPECT_EQ(run.display.operator_, "=");
  EXPECT_EQ(s.AfterEquals, 1);
  EXPECT_EQ(s.PendingOp, opMultiply);
  EXPECT_EQ(s.Accumulator, 1e304);
  EXPECT_EQ(s.LastOperand, 1e16);
}

// The text of the largest double reads as beyond the double range.
TEST(CoreEngine, LargestDoubleOnTheDisplay) {
  EngineRun run;
  CalcState& s = run.engine.State();
  s.Accumulator = DBL_MAX;
  s.PendingOp = opMultiply;
  run.display.main_ = NumberToText(DBL_MAX).str();
  ASSERT_EQ(run.display.main_, "1.79769313486232E308");

  EXPECT_EQ(run.Press("SHIFT"), "");
  EXPECT_EQ(run.display.main_, "1.79769313486232E308");
  EXPECT_EQ(s.NewNumber, 1);

  const CalcState before = s;
  EXPECT_EQ(run.Press("+"), "EOverflow");
  EXPECT_EQ(run.Press("="), "EOverflow");
  ExpectSameState(s, before);
  EXPECT_EQ(run.display.operator_, "=");  // untouched since the start
  EXPECT_EQ(run.display.main_, "1.79769313486232E308");

  EXPECT_EQ(run.Press("7"), "");
  EXPECT_EQ(run.display.main_, "7");
}

TEST(CoreEngine, MemoryOverflowKeepsTheMemory) {
  EngineRun run;
  CalcState& s = run.engine.State();
  s.Memory = DBL_MAX;
  run.display.memory_ = "M";
  run.display.main_ = "1E300";
  EXPECT_EQ(run.Press("M+"), "EOverflow");
  EXPECT_EQ(s.Memory, DBL_MAX);
  EXPECT_EQ(run.display.memory_, "M");
  s.Memory = -DBL_MAX;
  EXPECT_EQ(run.Press("M-"), "EOverflow");
  EXPECT_EQ(s.Memory, -DBL_MAX);
  EXPECT_EQ(run.Press("M+"), "");
  EXPECT_EQ(s.Memory, -DBL_MAX + 1e300);
}

// 309 nines are beyond the double range; the operator key finds them
// unconvertible and only makes addition pending on the running result.
TEST(CoreEngine, EntryBeyondTheDoubleRange) {
  EngineRun run;
  for (int i = 0; i < 309; ++i) ASSERT_EQ(run.Press("9"), "");
  EXPECT_EQ(run.display.main_, std::string(309, '9'));
  EXPECT_EQ(run.Press("+"), "");
  EXPECT_EQ(run.display.main_, "0");
  EXPECT_EQ(run.display.operator_, "+");
  EXPECT_EQ(run.engine.State().PendingOp, opAdd);
  EXPECT_EQ(run.engine.State().LastOperand, 0.0);
}

// A recalled exponent text extended by the point is no number any more.
TEST(CoreEngine, RecalledExponentTextWithPoint) {
  EngineRun run;
  run.engine.State().Memory = 1e-5;
  run.engine.State().Accumulator = 4;
  run.Press("RM");
  EXPECT_EQ(run.display.main_, "1E-5");
  run.Press(".");
  EXPECT_EQ(run.display.main_, "1E-5.");
  run.Press("3");
  EXPECT_EQ(run.display.main_, "3");
}

// Running results stay full doubles; operands read from the display have
// the value of their 15-digit text.
TEST(CoreEngine, ResultsKeepFullPrecision) {
  EngineRun run;
  for (const char* k : {"1", "/", "3", "X", "3", "="}) run.Press(k);
  EXPECT_EQ(run.engine.State().Accumulator, 1.0);
  for (const char* k : {"1", "/", "3", "=", "M+"}) run.Press(k);
  EXPECT_EQ(run.engine.State().Memory, 0.333333333333333);
}

// A pasted number enters as memory recall enters that value: after any
// start, the texts and the state are those of setting the memory and
// pressing RM (the memory itself aside).
TEST(CoreEngine, EnteredNumberActsAsARecallOfIt) {
  const char* kBefore[] = {"",    "7",           "2 + 3 =", "2 + 3 = =", "2 +",
                           "5 .", "9 + 5 CS BS", "5 / 0 =", "AC",        "1 M+"};
  for (const char* before : kBefore) {
    for (double value : {12.5, -3.0, 1e-5, 1e20, DBL_MIN}) {
      SCOPED_TRACE(std::string("after \"") + before + "\", " + NumberToText(value).str());
      EngineRun pasted, recalled;
      for (const auto& k : Split(before)) {
        pasted.Press(k);
        recalled.Press(k);
      }
      pasted.engine.EnterNumber(value);
      const double memory = recalled.engine.State().Memory;
      recalled.engine.State().Memory = value;
      ASSERT_EQ(recalled.Press("RM"), "");
      recalled.engine.State().Memory = memory;
      EXPECT_EQ(pasted.display.main_, recalled.display.main_);
      EXPECT_EQ(pasted.display.operator_, recalled.display.operator_);
      EXPECT_EQ(pasted.display.memory_, recalled.display.memory_);
      ExpectSameState(pasted.engine.State(), recalled.engine.State());
      // And it goes on alike.
      for (const char* k : {"4", "X", "2", "="}) {
        EXPECT_EQ(pasted.Press(k), recalled.Press(k));
        EXPECT_EQ(pasted.display.main_, recalled.display.main_);
      }
    }
  }
}

// Unlike a recall of an empty memory, zero is entered.
TEST(CoreEngine, EnteredZeroIsEntered) {
  EngineRun run;
  for (const char* k : {"2", "+", "3", "="}) run.Press(k);
  run.engine.EnterNumber(-0.0);
  EXPECT_EQ(run.display.main_, "0");
  EXPECT_EQ(run.engine.State().PendingOp, opEquals);
  EXPECT_EQ(run.engine.State().NewNumber, 0);
  run.Press("+");
  EXPECT_EQ(run.display.main_, "0");  // a new calculation, not 5 + 0
}

TEST(CoreEngine, EnteredNumberInACalculation) {
  EngineRun run;
  // After an operator it is the operand; digits typed next extend it.
  for (const char* k : {"1", "0", "+"}) run.Press(k);
  run.engine.EnterNumber(1234.5);
  EXPECT_EQ(run.display.main_, "1234.5");
  run.Press("6");
  EXPECT_EQ(run.display.main_, "1234.56");
  run.Press("=");
  EXPECT_EQ(run.display.main_, "1244.56");
  // After equals it starts a new calculation; the display's text is the operand.
  run.engine.EnterNumber(1.0 / 3.0);
  EXPECT_EQ(run.display.main_, "0.333333333333333");
  EXPECT_EQ(run.engine.State().Accumulator, 1.0 / 3.0);  // what clear entry would show
  for (const char* k : {"X", "3", "="}) run.Press(k);
  EXPECT_EQ(run.display.main_, "0.999999999999999");
}

TEST(CoreEngine, EnterNumberRefusesWhatIsNoNumber) {
  EngineRun run;
  run.Press("7");
  const CalcState before = run.engine.State();
  for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(run.engine.EnterNumber(v), std::invalid_argument);
  }
  EXPECT_EQ(run.display.main_, "7");
  ExpectSameState(run.engine.State(), before);
}

TEST(CoreEngine, ApplyOperatorRejectsUnknownOperators) {
  EngineRun run;
  EXPECT_THROW(run.engine.ApplyOperator(static_cast<Operator>(0)), std::invalid_argument);
  EXPECT_THROW(run.engine.ApplyOperator(static_cast<Operator>(6)), std::invalid_argument);
  EXPECT_EQ(run.display.operator_, "=");
}

}  // namespace
