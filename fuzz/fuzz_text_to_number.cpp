// Any text converted to a number, the number shown and read again; two
// lines of them also through the four operations (see
// number_text_round_trip.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/number_text_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = number_text_round_trip::Fault({reinterpret_cast<const char*>(data), size});
  if (!fault.empty()) {
    std::fprintf(stderr, "number text round trip: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
