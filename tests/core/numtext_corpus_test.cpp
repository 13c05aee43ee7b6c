// Replays the number-text fuzzing corpus (seeds, a minimised corpus of the
// long runs and every input that ever failed) through the round trip the
// fuzz target checks: a text that reads as a number is shown, and the shown
// text reads back as itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/number_text_round_trip.h"

namespace fs = std::filesystem;

TEST(NumberTextCorpus, EveryShownNumberReadsBackAsItself) {
  const fs::path corpus = fs::path(RUMOKA_SOURCE_DIR) / "tests" / "fuzz-corpus" / "fuzz_text_to_number";
  std::size_t replayed = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(number_text_round_trip::Fault(text), "");
    ++replayed;
  }
  EXPECT_GT(replayed, 0u);
}
