// Number texts: the only conversions between doubles and display texts.
//
// NumberToText rounds twice on purpose: first exactly to 18 significant
// digits, then to 15 by looking at those 18 digits only. A value whose exact
// digits from the 16th on are 4995... to 4999... shows 500 in the 18-digit
// string and so rounds up, unlike a single correct rounding to 15 digits.
//
// TextToNumber rounds the exact decimal value of its text once, correctly,
// to the nearest double. The reading is bounded by the 80-bit extended
// format: a digit string or value beyond its largest number is no number.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "base/errors.h"
#include "core/number_text.h"

namespace {

// Largest finite extended value (2 - 2^-63) * 2^16383 has 4933 digits.
constexpr std::size_t kExtendedMaxDigits = 4933;

// Its exact decimal digits, computed once (to_chars in fixed form is exact).
const char* ExtendedMaxDigits() {
  static const auto digits = [] {
    struct Digits {
      char text[kExtendedMaxDigits + 1];
    } d{};
    std::to_chars(d.text, d.text + sizeof d.text, std::numeric_limits<long double>::max(),
                  std::chars_format::fixed, 0);
    return d;
  }();
  return digits.text;
}

// Compares 0.a and 0.b, two digit strings without leading zeros.
int CompareFraction(const char* a, std::size_t alen, const char* b, std::size_t blen) {
  const std::size_t n = std::max(alen, blen);
  for (std::size_t i = 0; i < n; ++i) {
    const char ca = i < alen ? a[i] : '0';
    const char cb = i < blen ? b[i] : '0';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void FailConvert(std::string_view text) {
  throw ConvertError(msg::Format(msg::kConvertError, text));
}

[[noreturn]] void FailOverflow() { throw OverflowError(std::string(msg::kOverflow)); }

}  // namespace

NumberText NumberToText(double value) {
  NumberText out;
  char* p = out.buf_;
  auto put = [&p](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  if (value == 0.0) {
    put("0");
  } else if (value != value) {
    put("NAN");
  } else if (value == std::numeric_limits<double>::infinity() ||
             value == -std::numeric_limits<double>::infinity()) {
    put("INF");
  } else {
    // Step one: exactly 18 significant digits, "d.ddddddddddddddddde+XXX".
    char sci[32];
    const double magnitude = value < 0 ? -value : value;
    const auto res = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, 17);
    char digits[18];
    digits[0] = sci[0];
    std::memcpy(digits + 1, sci + 2, 17);
    int sciExponent = 0;
    const char* e = sci + 20;  // after 'e'
    std::from_chars(e + (*e == '+' ? 1 : 0), res.ptr, sciExponent);
    int exponent = sciExponent + 1;  // magnitude = 0.d1d2... * 10^exponent

    // Step two: 15 digits, deciding on the 16th digit of the 18 alone.
    int count = 15;
    if (digits[15] >= '5') {
      int i = 14;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits[0] = '1';
        count = 1;
        ++exponent;
      }
    }
    while (count > 1 && digits[count - 1] == '0') --count;

    if (value < 0) put("-");
    if (exponent > 15 || exponent < -3) {
      put({digits, 1});
      if (count > 1) {
        put(".");
        put({digits + 1, static_cast<std::size_t>(count - 1)});
      }
      put("E");
      p = std::to_chars(p, out.buf_ + sizeof out.buf_, exponent - 1).ptr;
    } else if (exponent >= 1) {
      const int whole = std::min(exponent, count);
      put({digits, static_cast<std::size_t>(whole)});
      for (int i = count; i < exponent; ++i) put("0");
      if (count > exponent) {
        put(".");
        put({digits + exponent, static_cast<std::size_t>(count - exponent)});
      }
    } else {
      put("0.");
      for (int i = 0; i < -exponent; ++i) put("0");
      put({digits, static_cast<std::size_t>(count)});
    }
  }
  out.len_ = static_cast<std::size_t>(p - out.buf_);
  return out;
}

double TextToNumber(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t intBegin = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::size_t intEnd = i;
  std::size_t fracBegin = i, fracEnd = i;
  const bool point = i < n && text[i] == '.';
  if (point) {
    fracBegin = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fracEnd = i;
  }
  if (intEnd == intBegin && !point) FailConvert(text);
  int64_t exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    // Digits are read only while the value so far is below 500: "1E0500"
    // is 10^500, while the last "0" of "1E5000" stays unread and fails.
    while (i < n && IsDigit(text[i]) && exponent < 500) exponent = exponent * 10 + (text[i++] - '0');
    if (expNegative) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) FailConvert(text);

  // The whole number N of all digits, without its leading zeros. Beyond
  // the extended range there is no need to keep its digits.
  char digits[kExtendedMaxDigits + 32];
  std::size_t count = 0;  // significant digits of N, trailing zeros included
  auto collect = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      if (count == 0 && text[k] == '0') continue;
      if (count < kExtendedMaxDigits) digits[count] = text[k];
      ++count;
    }
  };
  collect(intBegin, intEnd);
  collect(fracBegin, fracEnd);
  if (count == 0) return negative ? -0.0 : 0.0;

  // 0.d1d2...dk beyond 0.m1m2... of the extended maximum, at exponent 4933.
  auto beyondExtended = [&](int64_t decimalExponent) {
    constexpr auto kLimit = static_cast<int64_t>(kExtendedMaxDigits);
    return decimalExponent > kLimit ||
           (decimalExponent == kLimit &&
            CompareFraction(digits, count, ExtendedMaxDigits(), kExtendedMaxDigits) > 0);
  };
  if (count > kExtendedMaxDigits || beyondExtended(static_cast<int64_t>(count))) FailConvert(text);

  // value = 0.d1d2...dk * 10^decimalExponent
  const int64_t fractionDigits = static_cast<int64_t>(fracEnd - fracBegin);
  const int64_t decimalExponent = static_cast<int64_t>(count) + exponent - fractionDigits;
  while (digits[count - 1] == '0') --count;
  if (beyondExtended(decimalExponent)) FailConvert(text);
  // At least 10^309 overflows; below 10^-324 is under half the smallest
  // subnormal and rounds to zero. In between from_chars rounds correctly.
  if (decimalExponent > 309) FailOverflow();
  if (decimalExponent < -323) return negative ? -0.0 : 0.0;

  char* end = digits + count;
  *end++ = 'e';
  end = std::to_chars(end, digits + sizeof digits, decimalExponent - static_cast<int64_t>(count)).ptr;
  double value = 0.0;
  const auto res = std::from_chars(digits, end, value);
  if (res.ec == std::errc::result_out_of_range) {
    if (decimalExponent > 0) FailOverflow();
    value = 0.0;
  } else if (res.ec != std::errc() || res.ptr != end) {
    FailConvert(text);  // cannot happen: the text was built above
  }
  return negative ? -value : value;
}
