// Number texts: the only conversions between numbers (IEEE doubles) and the
// display's texts. "." is the decimal separator whatever the locale, and no
// thousands separator is written or read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
// Throws ConvertError (bad grammar, beyond the 80-bit range) or OverflowError.
double TextToNumber(std::string_view text);
