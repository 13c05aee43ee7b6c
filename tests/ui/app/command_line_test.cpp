// The command line's answers; tests/system/command_line.sh runs them in the
// real program without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/app/command_line.h"

namespace {

// Puts the program's name in front, as main gets it, so the options under test begin at index 1.
// No null pointer follows the last argument; the count alone marks the end.
std::optional<std::string> Answer(std::vector<const char*> args) {
  args.insert(args.begin(), "rumoka-calc");
  return CommandLineAnswer(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(CommandLine, AnswersTheFirstOfItsTwoOptions) {
  const std::optional<std::string> version = Answer({"--version"});
  ASSERT_TRUE(version);
  // "rumoka-calc 1.2.3" and a newline.
  const std::string prefix = "rumoka-calc ";
  // With a start position of 0, rfind can match only at the very beginning. It is fatal because
  // the substr below relies on the prefix being there.
  ASSERT_EQ(version->rfind(prefix, 0), 0u) << *version;
  const std::string number = version->substr(prefix.size());
  EXPECT_EQ(number.find_first_not_of("0123456789.\n"), std::string::npos) << *version;
  EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << *version;
  // For "1.2.3\n" the first newline is at 5 and the size is 6, so nothing follows it.
  EXPECT_EQ(number.find('\n'), number.size() - 1) << *version;
  const std::optional<std::string> help = Answer({"--help"});
  ASSERT_TRUE(help);
  EXPECT_EQ(help->rfind("Usage: rumoka-calc [--help | --version]\n", 0), 0u) << *help;
  EXPECT_NE(help->find("man rumoka-calc"), std::string::npos);

  EXPECT_EQ(Answer({"--help", "--version"}), help);
  // Arguments that are neither option are passed over, not taken as the end.
  EXPECT_EQ(Answer({"picture.bmp", "--version", "--help"}), version);
}

TEST(CommandLine, AnythingElseOpensTheWindow) {
  // Options match whole and in lower case only.
  for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{
           {}, {"picture.bmp"}, {"-v"}, {"-h"}, {"--Version"}, {"--help=all"}, {"-platform", "xcb"}, {"-"}}) {
    EXPECT_FALSE(Answer(args)) << (args.empty() ? "(none)" : args[0]);
  }
}
