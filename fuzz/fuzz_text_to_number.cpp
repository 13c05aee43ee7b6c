// Any text converted to a number, and the number back to text.
#include "base/errors.h"
#include "core/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    NumberToText(TextToNumber({reinterpret_cast<const char*>(data), size}));
  } catch (const Exception&) {
  }
  return 0;
}
