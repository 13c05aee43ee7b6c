// Replays the placement-file fuzzing corpus (seeds, a minimised corpus of
// the long runs and every input that ever failed) through the round trip the
// fuzz target checks: read, placement keys set, written, read again, both
// through the file and in memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/ini_round_trip.h"

namespace fs = std::filesystem;

TEST(IniCorpus, EveryInputKeepsItsBytesAndValues) {
  const fs::path scratch = fs::temp_directory_path() / ("rumoka-ini-corpus-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path corpus = fs::path(RUMOKA_SOURCE_DIR) / "tests" / "fuzz-corpus" / "fuzz_ini";
  std::size_t replayed = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(ini_round_trip::Fault(bytes, scratch / "rumoka-calc.INI"), "");
    EXPECT_EQ(ini_round_trip::Fault(bytes, {}), "") << "in memory";
    ++replayed;
  }
  EXPECT_GT(replayed, 0u);
  fs::remove_all(scratch);
}
