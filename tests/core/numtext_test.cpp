// Number texts: the display format with its two-step rounding, and the
// reading of texts with its grammar, range limits and correct rounding.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "base/errors.h"
#include "core/number_text.h"

namespace {

struct ToTextCase {
  double value;
  const char* text;
};

const ToTextCase kToText[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.0, "1"},
    {-1.5, "-1.5"},
    {100.0, "100"},
    {12.5, "12.5"},
    {1234567.125, "1234567.125"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {22.0 / 7.0, "3.14285714285714"},
    {1e14, "100000000000000"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.4, "999999999999999"},
    {999999999999999.5, "1E15"},
    {100000000000000.5, "100000000000001"},
    {-100000000000000.5, "-100000000000001"},
    {1e15, "1E15"},
    {1e16, "1E16"},
    {123456789012345678.0, "1.23456789012346E17"},
    {1152921504606846976.0, "1.15292150460685E18"},
    {0.001, "0.001"},
    {-0.001, "-0.001"},
    {0.0001, "0.0001"},
    {0.000099999999999999991, "0.0001"},  // the largest double below 0.0001
    {0.00012345, "0.00012345"},
    {0.00001, "1E-5"},
    {-2.5e-5, "-2.5E-5"},
    {1.5e-7, "1.5E-7"},
    {1e300, "1E300"},
    {DBL_MAX, "1.79769313486232E308"},
    {-DBL_MAX, "-1.79769313486232E308"},
    {4.9406564584124654e-324, "4.94065645841247E-324"},
    {DBL_MIN, "2.2250738585072E-308"},
    {-1.23456789012345e-308, "-1.23456789012345E-308"},
    {120.0, "120"},
    {1.0e-3 * 1.5, "0.0015"},
    // Exactly 6520.58620909303499502...: its 18 digits end in "3500", so
    // the 15-digit rounding goes up where one correct rounding would not.
    {6520.586209093035, "6520.58620909304"},
    {-7417.927925955295, "-7417.9279259553"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "INF"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
};

TEST(CoreNumberToText, Table) {
  ASSERT_EQ(std::nextafter(0.0001, 0.0), 0.000099999999999999991);
  for (const auto& c : kToText) {
    EXPECT_EQ(NumberToText(c.value).view(), c.text) << "value " << c.value;
  }
}

TEST(CoreNumberToText, LongestShapeFits) {
  const double v = -1.23456789012345e-308;
  EXPECT_EQ(NumberToText(v).view().size(), 22u);
}

struct ToNumberCase {
  std::string text;
  double value;         // when no failure
  const char* failure;  // class name, or nullptr
};

std::string Fails(const std::string& text) {
  try {
    TextToNumber(text);
  } catch (const Exception& e) {
    return e.ClassName();
  }
  return "";
}

const double kNegZero = -0.0;

const ToNumberCase kToNumber[] = {
    {"", 0, "EConvertError"},
    {".", 0, nullptr},
    {"-", 0, "EConvertError"},
    {"-.", kNegZero, nullptr},
    {"+.", 0, nullptr},
    {"1.", 1, nullptr},
    {".5", 0.5, nullptr},
    {" 7", 7, nullptr},
    {"7 ", 7, nullptr},
    {"  -7  ", -7, nullptr},
    {"\t7", 0, "EConvertError"},
    {"7\t", 0, "EConvertError"},
    {"+5", 5, nullptr},
    {"- 5", 0, "EConvertError"},
    {"00012", 12, nullptr},
    {"1e5", 100000, nullptr},
    {"1E+5", 100000, nullptr},
    {"1E-5", 0.00001, nullptr},
    {"1E", 1, nullptr},
    {"1E-", 1, nullptr},
    {".E5", 0, nullptr},
    {"E5", 0, "EConvertError"},
    {"1E-5.", 0, "EConvertError"},
    {"1..5", 0, "EConvertError"},
    {"1,5", 0, "EConvertError"},
    {"--5", 0, "EConvertError"},
    {"1 5", 0, "EConvertError"},
    {"1E 5", 0, "EConvertError"},
    {"INF", 0, "EConvertError"},
    {"NAN", 0, "EConvertError"},
    {"0x10", 0, "EConvertError"},
    {std::string("1\0", 2), 0, "EConvertError"},
    {"123456789012345678", 123456789012345680.0, nullptr},
    {"12345678901234567890123", 1.2345678901234568e22, nullptr},
    {"0.1", 0.1, nullptr},
    {"-0", kNegZero, nullptr},
    {"1E308", 1e308, nullptr},
    {"1.7976931348623157E308", DBL_MAX, nullptr},
    {"1.79769313486232E308", 0, "EOverflow"},
    {"-1.79769313486232E308", 0, "EOverflow"},
    {std::string(309, '9'), 0, "EOverflow"},
    {"1E500", 0, "EOverflow"},
    {"1E0500", 0, "EOverflow"},
    {"1E1234", 0, "EOverflow"},
    {"1.1E4932", 0, "EOverflow"},
    {"1.2E4932", 0, "EConvertError"},
    {"1E4999", 0, "EConvertError"},
    {"1E5000", 0, "EConvertError"},
    {"1E-400", 0, nullptr},
    {"-1E-400", kNegZero, nullptr},
    {"1E-1234", 0, nullptr},
    {"-1E-4999", kNegZero, nullptr},
    {"1E-5000", 0, "EConvertError"},
    {"4.9406564584124654E-324", 4.9406564584124654e-324, nullptr},
    {"2.4703282292062328E-324", 4.9406564584124654e-324, nullptr},
    {"2.4703282292062327E-324", 0, nullptr},
    {"2.2250738585072011E-308", 2.225073858507201e-308, nullptr},  // below DBL_MIN
    {"1000E-3", 1, nullptr},
    {"0.000000000000000000001E21", 1, nullptr},
};

TEST(CoreTextToNumber, Table) {
  for (const auto& c : kToNumber) {
    SCOPED_TRACE("text '" + c.text + "'");
    if (c.failure) {
      EXPECT_EQ(Fails(c.text), c.failure);
      continue;
    }
    const double v = TextToNumber(c.text);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(std::signbit(v), std::signbit(c.value));
  }
}

TEST(CoreTextToNumber, MessagesCarryTheTextUnchanged) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "'' は浮動小数点数ではありません"},
      {"- 5", "'- 5' は浮動小数点数ではありません"},
      {" %s %d ", "' %s %d ' は浮動小数点数ではありません"},
      {"1E5000", "'1E5000' は浮動小数点数ではありません"},
  };
  for (const auto& [text, message] : cases) {
    try {
      TextToNumber(text);
      ADD_FAILURE() << "no failure for '" << text << "'";
    } catch (const ConvertError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  try {
    TextToNumber("1E500");
    ADD_FAILURE() << "no failure";
  } catch (const OverflowError& e) {
    EXPECT_EQ(e.Message(), "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ");
  }
}

// Exact decimal digits of a long double, from the C library's printf.
std::string ExactDigits(long double v, const char* format) {
  char buf[6000];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// 2^1024 - 2^970 lies halfway between the largest double and 2^1024; ties
// go to even, which is upwards here, so it is the first value to overflow.
TEST(CoreTextToNumber, OverflowThresholdIsExact) {
  const std::string threshold = ExactDigits(std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970), "%.0Lf");
  ASSERT_EQ(threshold.substr(0, 20), "17976931348623158079");
  EXPECT_EQ(Fails(threshold), "EOverflow");
  std::string below = threshold;
  below.back() = '1';  // ...792 -> ...791
  EXPECT_EQ(TextToNumber(below), DBL_MAX);
  EXPECT_EQ(TextToNumber("-" + below + "." + std::string(2000, '9')), -DBL_MAX);
  EXPECT_EQ(Fails("-" + threshold + ".0000"), "EOverflow");
}

std::string PlusOne(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

// The extended format bounds both the digit string N and the value.
TEST(CoreTextToNumber, ExtendedRangeEdges) {
  const std::string max = ExactDigits(LDBL_MAX, "%.0Lf");
  ASSERT_EQ(max.size(), 4933u);
  const std::string above = PlusOne(max);
  const double small = std::strtod(("0." + max).c_str(), nullptr);
  EXPECT_EQ(Fails(max), "EOverflow");
  EXPECT_EQ(Fails(above), "EConvertError");
  EXPECT_EQ(Fails(max + ".0"), "EConvertError");  // N is ten times max
  // N at the limit, value small: fine. One more digit in N: no number.
  EXPECT_EQ(TextToNumber("0." + max), small);
  EXPECT_EQ(Fails("0." + above), "EConvertError");
  EXPECT_EQ(Fails("0." + max + "0"), "EConvertError");
  EXPECT_EQ(TextToNumber("000000." + max), small);
  EXPECT_EQ(TextToNumber("0." + std::string(100000, '0') + "1"), 0.0);
  // The value at the limit overflows the double; just above it is no number.
  EXPECT_EQ(Fails("0." + max + "E4933"), "EOverflow");
  EXPECT_EQ(Fails(max.substr(0, 30) + "E4903"), "EOverflow");
  // N below max, value above it: max rounded up in its last place.
  EXPECT_EQ(Fails(PlusOne(max.substr(0, 4932)) + "E1"), "EConvertError");
}

// Correct rounding needs every digit: a tie is broken by a digit far out.
TEST(CoreTextToNumber, LongInputsRoundCorrectly) {
  // 1 + 2^-53, halfway between 1 and the next double.
  const std::string tie = ExactDigits(1.0L + std::ldexp(1.0L, -53), "%.60Lf");
  EXPECT_EQ(TextToNumber(tie), 1.0);
  EXPECT_EQ(TextToNumber(tie + std::string(3000, '0') + "1"), 1.0 + DBL_EPSILON);
  EXPECT_EQ(TextToNumber(tie.substr(0, 40)), 1.0);
  // 3 * 2^-1075, halfway between the two smallest subnormals: ties to even.
  const double minSub = std::ldexp(1.0, -1074);
  const std::string subTie = ExactDigits(std::ldexp(3.0L, -1075), "%.1200Lf");
  EXPECT_EQ(TextToNumber(subTie), 2 * minSub);
  std::string subBelow = subTie;
  while (subBelow.back() == '0') subBelow.pop_back();
  subBelow.back() -= 1;
  EXPECT_EQ(TextToNumber(subBelow), minSub);
  // 2^-1075, halfway between zero and the smallest subnormal.
  const std::string zeroTie = ExactDigits(std::ldexp(1.0L, -1075), "%.1200Lf");
  EXPECT_EQ(TextToNumber(zeroTie), 0.0);
  EXPECT_EQ(TextToNumber("-" + zeroTie + "00001"), -minSub);
  EXPECT_TRUE(std::signbit(TextToNumber("-" + zeroTie)));
}

// Random texts in the grammar that the C library also reads, compared with
// its correctly rounded strtod.
TEST(CoreTextToNumber, AgreesWithStrtodOnRandomTexts) {
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    if (rng() % 2) text += '-';
    const int intDigits = static_cast<int>(rng() % 25);
    const int fracDigits = static_cast<int>(rng() % 25);
    for (int k = 0; k < intDigits; ++k) text += static_cast<char>('0' + rng() % 10);
    text += '.';
    for (int k = 0; k < fracDigits; ++k) text += static_cast<char>('0' + rng() % 10);
    if (intDigits + fracDigits == 0) text += '0';
    const int exponent = static_cast<int>(rng() % 660) - 330;
    text += 'E' + std::to_string(exponent);
    const double expected = std::strtod(text.c_str(), nullptr);
    if (std::isinf(expected)) {
      EXPECT_EQ(Fails(text), "EOverflow") << text;
      continue;
    }
    const double got = TextToNumber(text);
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
  }
}

// Every display text reads back as the double nearest to its value, and
// that double shows the same text, except for the four largest doubles.
TEST(CoreNumberText, RoundTripOfRandomDoubles) {
  std::mt19937_64 rng(2024);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string text = NumberToText(x).str();
    if (text == "1.79769313486232E308" || text == "-1.79769313486232E308") {
      EXPECT_EQ(Fails(text), "EOverflow") << text;
      continue;
    }
    const double back = TextToNumber(text);
    EXPECT_EQ(back, std::strtod(text.c_str(), nullptr)) << text;
    EXPECT_EQ(NumberToText(back).view(), text) << text;
  }
}

TEST(CoreNumberText, TheFourLargestDoublesDoNotReadBack) {
  double x = DBL_MAX;
  for (int i = 0; i < 4; ++i, x = std::nextafter(x, 0.0)) {
    EXPECT_EQ(NumberToText(x).view(), "1.79769313486232E308");
    EXPECT_EQ(NumberToText(-x).view(), "-1.79769313486232E308");
  }
  EXPECT_EQ(NumberToText(x).view(), "1.79769313486231E308");
  EXPECT_EQ(TextToNumber(NumberToText(x)), 1.79769313486231e308);
}

}  // namespace
