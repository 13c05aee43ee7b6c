// The number texts' round trip, shared by the fuzz target and the corpus
// replay in the core tests: any text that reads as a number is shown, and
// the shown text must read back as itself. The calculator takes its
// operands from the display, so a text that drifted on rereading would
// change results.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "core/number_text.h"

namespace number_text_round_trip {

// What went wrong with text, or an empty text when nothing did. A text that
// is no number is fine.
inline std::string Fault(std::string_view text) {
  double value;
  try {
    value = TextToNumber(text);
  } catch (const Exception&) {
    return {};
  }
  const std::string shown(NumberToText(value).view());
  if (shown.size() > 22) return "shown as " + shown + ", over 22 characters";
  try {
    const std::string again(NumberToText(TextToNumber(shown)).view());
    if (again != shown) return shown + " reads back as " + again;
  } catch (const OverflowError&) {
    // Only the largest doubles round to a 15-digit text beyond the range.
    if (std::fabs(value) < 1.797e308) return shown + " overflows on rereading";
  } catch (const Exception& e) {
    return shown + " does not read back: " + e.what();
  }
  return {};
}

}  // namespace number_text_round_trip
