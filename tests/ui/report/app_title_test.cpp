// The application title made from the executable's name.
#include <gtest/gtest.h>

#include <QString>
#include <utility>

#include "ui/report/app_title.h"

namespace {

// Runs a table of executable paths through TitleFromExecutable: the folder goes, the name ends at
// its first dot, so My.Calc.bin gives My, and an all-capitals name keeps just its first capital.
TEST(ApplicationTitle, MadeFromTheExecutableName) {
  const std::pair<const char*, const char*> rows[] = {
      {"/usr/bin/rumoka-calc", "rumoka-calc"},
      {"C:/APPS/CALC.EXE", "Calc"},
      {"/opt/My.Calc.bin", "My"},
      {"/opt/my.calc.bin", "my"},
      {"RUMOKA", "Rumoka"},
      {"/opt/ÄBC.x", "Äbc"},
  };
  for (const auto& [path, title] : rows) {
    EXPECT_EQ(TitleFromExecutable(QString::fromUtf8(path)), QString::fromUtf8(title));
  }
}

}  // namespace
