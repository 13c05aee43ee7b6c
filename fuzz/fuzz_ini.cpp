// Any bytes as the placement file: read, the placement keys set, written
// back and read again (see ini_round_trip.h). The file lives in a scratch
// folder in memory (/dev/shm where there is one), so a run through it costs
// a few system calls, not disk writes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "fuzz/ini_round_trip.h"

namespace {

std::filesystem::path scratch;

void RemoveScratch() {
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr;
  std::string pattern = (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                        "rumoka-fuzz-ini-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  scratch = pattern;
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One input in eight goes through the file, the others through the
  // document alone: the file's dozen system calls would otherwise take most
  // of the time, and its reading and writing do not depend on the text.
  // Picked by a hash of all the bytes: with a rule on one byte the mutations
  // of an input kept its path, and as the file path's extra coverage kept
  // more of its inputs, a third of the runs and more went through the file.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool throughFile = std::hash<std::string_view>{}(input) % 8 == 0;
  const std::string fault = ini_round_trip::Fault(input, throughFile ? scratch / "rumoka-calc.INI" : "");
  if (!fault.empty()) {
    std::fprintf(stderr, "placement file round trip: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
