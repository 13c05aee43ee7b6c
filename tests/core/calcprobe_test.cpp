// The built calcprobe binary on a few lines per mode, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// status is what std::system returned, not a decoded exit code: 0 means success, and -1 also
// stands for a probe that was not found.
struct ProbeResult {
  int status;
  std::string out;
};

constexpr const char* kProbe = RUMOKA_BINARY_DIR "/tools/calcprobe";

ProbeResult RunProbe(const std::string& args, const std::string& input) {
  // Without this check the shell's own failure status would satisfy the tests that expect a
  // non-zero one. ADD_FAILURE is used since ASSERT macros cannot return from a function with a
  // result.
  if (!std::filesystem::exists(kProbe)) {
    ADD_FAILURE() << kProbe << " is missing; build the calcprobe target first";
    return {-1, ""};
  }
  // ctest runs each case as its own process, in parallel: keep the files apart.
  const std::string dir = testing::TempDir() + "calcprobe_" + std::to_string(getpid());
  const std::string in = dir + "_in.txt";
  const std::string out = dir + "_out.txt";
  // The temporary stream closes at the end of the statement, so the input is on disk before the
  // shell opens it.
  std::ofstream(in, std::ios::binary) << input;
  const std::string cmd =
      std::string("'") + kProbe + "' " + args + " <'" + in + "' >'" + out + "' 2>/dev/null";
  const int status = std::system(cmd.c_str());
  std::ostringstream text;
  text << std::ifstream(out, std::ios::binary).rdbuf();
  std::remove(in.c_str());
  std::remove(out.c_str());
  return {status, text.str()};
}

TEST(CoreCalcprobe, Keys) {
  // Each key gives one row and each input line ends with an empty one, so the blank second line
  // adds just that. 4014000000000000 is the bit pattern of 5.0; the failing division repeats the
  // row before it and appends the error.
  const auto r = RunProbe("keys", "53 111  48 13\n\n32 72\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "53\t5\t=\t0\t0\t0\t0\t4\t0000000000000000\t0000000000000000\t0000000000000000\t\n"
            "111\t5\t/\t0\t0\t1\t0\t1\t4014000000000000\t0000000000000000\t4014000000000000\t\n"
            "48\t0\t/\t0\t0\t0\t0\t1\t4014000000000000\t0000000000000000\t4014000000000000\t\n"
            "13\t0\t/\t0\t0\t0\t0\t1\t4014000000000000\t0000000000000000\t4014000000000000\t"
            "EZeroDivide: 0 による浮動小数点数除算\n"
            "\n"
            "\n"
            "32\t0\t=\t0\t0\t1\t0\t4\t0000000000000000\t0000000000000000\t0000000000000000\t\n"
            "72\t0\t=\t0\t1\t1\t0\t4\t0000000000000000\t0000000000000000\t0000000000000000\t\n"
            "\n");
}

TEST(CoreCalcprobe, NumberToText) {
  // Negative zero prints without its sign, and the last line needs neither a line end nor
  // lower-case digits.
  const auto r = RunProbe("n2t", "3ff0000000000000\n8000000000000000\n7fefffffffffffff\nBFF8000000000000");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1\n0\n1.79769313486232E308\n-1.5\n");
}

TEST(CoreCalcprobe, TextToNumber) {
  // Texts that do not convert are reported in the output, and the status stays 0.
  const auto r = RunProbe("t2n", " -1.5 \n-.\n1E500\n- 5\n\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "bff8000000000000\n8000000000000000\nEOverflow\t浮動小数点数のｵｰﾊﾞｰﾌﾛｰ\n"
            "EConvertError\t'- 5' は浮動小数点数ではありません\n"
            "EConvertError\t'' は浮動小数点数ではありません\n");
}

TEST(CoreCalcprobe, MalformedInputFails) {
  EXPECT_NE(RunProbe("keys", "53 x\n").status, 0);
  // Too large for a 32-bit key code.
  EXPECT_NE(RunProbe("keys", "99999999999\n").status, 0);
  EXPECT_NE(RunProbe("n2t", "3ff00000\n").status, 0);
  EXPECT_NE(RunProbe("n2t", "3ff000000000000g\n").status, 0);
  EXPECT_NE(RunProbe("bogus", "").status, 0);
  // Lines before the bad one are still written, nothing of the bad one.
  EXPECT_EQ(RunProbe("n2t", "4000000000000000\nzz\n").out, "2\n");
  // The valid 53 gives no row either, so a line is checked whole before its keys are written.
  const auto keys = RunProbe("keys", "\n53 7x\n");
  EXPECT_NE(keys.status, 0);
  EXPECT_EQ(keys.out, "\n");
}

}  // namespace
