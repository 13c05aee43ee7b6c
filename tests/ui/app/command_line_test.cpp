// The command line's answers; tests/system/command_line.sh runs them in the
// real program without a display.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ui/app/command_line.h"

namespace {

std::optional<std::string> Answer(std::vector<const char*> args) {
  args.insert(args.begin(), "rumoka-calc");
  return CommandLineAnswer(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(CommandLine, AnswersTheFirstOfItsTwoOptions) {
  const std::optional<std::string> version = Answer({"--version"});
  ASSERT_TRUE(version);
  EXPECT_TRUE(std::regex_match(*version, std::regex("rumoka-calc [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << *version;
  const std::optional<std::string> help = Answer({"--help"});
  ASSERT_TRUE(help);
  EXPECT_EQ(help->rfind("Usage: rumoka-calc [--help | --version]\n", 0), 0u) << *help;
  EXPECT_NE(help->find("man rumoka-calc"), std::string::npos);

  EXPECT_EQ(Answer({"--help", "--version"}), help);
  EXPECT_EQ(Answer({"picture.bmp", "--version", "--help"}), version);
}

TEST(CommandLine, AnythingElseOpensTheWindow) {
  for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{
           {}, {"picture.bmp"}, {"-v"}, {"-h"}, {"--Version"}, {"--help=all"}, {"-platform", "xcb"}, {"-"}}) {
    EXPECT_FALSE(Answer(args)) << (args.empty() ? "(none)" : args[0]);
  }
}
