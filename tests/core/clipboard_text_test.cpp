// Clipboard texts: what Copy puts on the clipboard, and the one number Paste
// takes from a text, with every kind of text it must refuse.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

#include "core/clipboard_text.h"
#include "core/number_text.h"

namespace {

struct PasteCase {
  const char* text;  // UTF-8
  std::optional<double> value;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

constexpr std::nullopt_t kRefused = std::nullopt;

const PasteCase kPaste[] = {
    // Plain numbers, as the display writes them and as people type them.
    {"0", 0.0},
    {"42", 42.0},
    {"12.5", 12.5},
    {"12.", 12.0},
    {".5", 0.5},
    {"007", 7.0},
    {"1E20", 1e20},
    {"1.5e-7", 1.5e-7},
    {"2E+3", 2000.0},
    {"-1.23456789012345E-308", -1.23456789012345e-308},
    {"0.1234567890123456789", 0.1234567890123456789},
    // Signs: one of "+", "-", U+2212, or their full-width forms.
    {"+5", 5.0},
    {"-5", -5.0},
    {"\u22125", -5.0},
    {"\u22122.5E\u22123", -2.5e-3},
    {"\uFF0B5", 5.0},
    {"\uFF0D5", -5.0},
    {"-0", -0.0},
    // Blanks around the number, ASCII and others.
    {"  7 ", 7.0},
    {"7\n", 7.0},
    {"\t-3.5\r\n", -3.5},
    {"\u30008\u3000", 8.0},
    {"\u00A09\u202F", 9.0},
    // Thousands separators: groups of exactly three after a first of one to three.
    {"1,234", 1234.0},
    {"12,345,678.25", 12345678.25},
    {"-999,999", -999999.0},
    {"1,000e3", 1e6},
    // Full-width digits, point, comma and exponent (NFKC).
    {"\uFF11\uFF12\uFF13", 123.0},
    {"\uFF11\uFF0C\uFF12\uFF13\uFF14\uFF0E\uFF15", 1234.5},
    {"\uFF11\uFF45\uFF13", 1000.0},
    {"\uFF12\uFF25\uFF0D\uFF11", 0.2},
    // Values: a finite double the display can show and read back.
    {"1E308", 1e308},
    {"1.7976931348623149E308", 1.7976931348623149e308},  // the fifth largest double
    {"1e-400", 0.0},                                     // below the smallest subnormal: zero, as typed
    {"1e400", kRefused},
    {"1.7976931348623157E308", kRefused},  // the largest: its text reads back as beyond the range
    {"-1.79769313486232E308", kRefused},
    {"1E5000", kRefused},
    // Refused: anything but one number.
    {"", kRefused},
    {"   ", kRefused},
    {"\u3000", kRefused},
    {"1,5", kRefused},
    {"0,125", kRefused},  // a decimal comma, not a grouping
    {"1,23,4", kRefused},
    {"1234,567", kRefused},
    {",123", kRefused},
    {"1,,234", kRefused},
    {"1,234,", kRefused},
    {"1.234,5", kRefused},
    {"12 34", kRefused},
    {"12\n34", kRefused},
    {"- 5", kRefused},
    {"abc", kRefused},
    {"nan", kRefused},
    {"NaN", kRefused},
    {"inf", kRefused},
    {"INF", kRefused},
    {"-infinity", kRefused},
    {"0x10", kRefused},
    {"--5", kRefused},
    {"+-5", kRefused},
    {"\u2212-5", kRefused},
    {"1.2.3", kRefused},
    {"5-", kRefused},
    {".", kRefused},
    {"-", kRefused},
    {"-.", kRefused},
    {"1e", kRefused},
    {"1E-", kRefused},
    {"E5", kRefused},
    {"1e5.5", kRefused},
    {"$5", kRefused},
    {"5%", kRefused},
    {"1/2", kRefused},
    {"\uFEFF5", kRefused},             // a byte order mark is no blank
    {"\uFF15\uFF10\u5186", kRefused},  // "50 yen"
    {"\xEF\xBC", kRefused},            // a cut UTF-8 sequence
    {"\xC0\xB5", kRefused},            // an overlong "5"
    {"\xFF\x35", kRefused},            // a stray byte before "5"
};

class CorePastedNumber : public testing::TestWithParam<PasteCase> {};

TEST_P(CorePastedNumber, GivesTheValueOrRefuses) {
  const PasteCase& c = GetParam();
  const std::optional<double> got = PastedNumber(c.text);
  ASSERT_EQ(got.has_value(), c.value.has_value()) << (got ? NumberToText(*got).str() : "refused");
  if (!got) return;
  EXPECT_EQ(*got, *c.value);
  EXPECT_EQ(std::signbit(*got), std::signbit(*c.value));
}

INSTANTIATE_TEST_SUITE_P(Core, CorePastedNumber, testing::ValuesIn(kPaste));

TEST(CorePastedNumber, NulInsideIsRefused) {
  EXPECT_FALSE(PastedNumber(std::string("5\0", 2)));
  EXPECT_FALSE(PastedNumber(std::string{'\0', '5'}));
}

// What Copy puts on the clipboard pastes back as the same number.
TEST(CorePastedNumber, EveryDisplayTextPastesBack) {
  for (double v : {0.0, 1.0, -1.5, 1234567.125, 1.0 / 3.0, 1e15, 1e16, -2.5e-5, 1e300, DBL_MIN,
                   4.9406564584124654e-324, 1.7976931348623149e308}) {
    const std::string text = NumberToText(v).str();
    SCOPED_TRACE(text);
    const auto copied = CopiedText(text);
    ASSERT_TRUE(copied);
    const auto pasted = PastedNumber(*copied);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(*pasted, TextToNumber(text));
  }
}

struct CopyCase {
  const char* mainText;
  std::optional<std::string> copied;
};

TEST(CoreCopiedText, DropsOnlyATrailingPoint) {
  const CopyCase kCases[] = {
      {"0", "0"},
      {"777", "777"},
      {"12.", "12"},
      {"0.", "0"},
      {"12.5", "12.5"},
      {"-0.001", "-0.001"},
      {"1E20", "1E20"},
      {"1.5E-7", "1.5E-7"},
      {"1E-5.", "1E-5"},  // a recalled exponent extended by the point
      {"1.79769313486232E308", "1.79769313486232E308"},
      {".5", ".5"},
      {".", std::nullopt},  // no digit on the display: nothing to copy
      {"-", std::nullopt},
      {"", std::nullopt},
  };
  for (const CopyCase& c : kCases) {
    EXPECT_EQ(CopiedText(c.mainText), c.copied) << '"' << c.mainText << '"';
  }
}

}  // namespace
