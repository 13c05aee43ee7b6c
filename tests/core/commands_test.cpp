// The code table, checked for every code in and around the listed range.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "core/commands.h"

namespace {

using C = CalcCommand;

// Holds just the codes outside 48 to 57 and 96 to 105; the test handles those two ranges first, so
// a digit code added here would go unread.
const std::map<int32_t, CalcCommand> kTable = {
    {8, C::cmBackspace},       {13, C::cmEquals},       {32, C::cmChangeSign},     {33, C::cmClearEntry},
    {34, C::cmAllClear},       {35, C::cmAllClear},     {36, C::cmClearEntry},     {37, C::cmMemoryClear},
    {38, C::cmMemoryAdd},      {39, C::cmMemoryRecall}, {40, C::cmMemorySubtract}, {45, C::cmChangeSign},
    {46, C::cmBackspace},      {47, C::cmHelpToggle},   {65, C::cmAllClear},       {66, C::cmBackspace},
    {67, C::cmClearEntry},     {68, C::cmMemoryClear},  {72, C::cmHelpToggle},     {75, C::cmMemoryClear},
    {77, C::cmMemorySubtract}, {80, C::cmMemoryAdd},    {82, C::cmMemoryRecall},   {106, C::cmMultiply},
    {107, C::cmAdd},           {109, C::cmSubtract},    {110, C::cmDecimalPoint},  {111, C::cmDivide},
    {186, C::cmMultiply},      {187, C::cmAdd},         {189, C::cmSubtract},      {190, C::cmDecimalPoint},
    {191, C::cmDivide},
};

TEST(CoreCommands, EveryCodeMapsAsTheTableSays) {
  // Runs past both ends of the table, so negative codes and ones such as 269 (256 + 13) must give
  // cmNone.
  for (int32_t code = -300; code <= 1000; ++code) {
    SCOPED_TRACE(code);
    const KeyCommand got = DecodeCommand(code);
    if (code >= 48 && code <= 57) {
      EXPECT_EQ(got.Command, C::cmDigit);
      EXPECT_EQ(got.Digit, code - 48);
    } else if (code >= 96 && code <= 105) {
      // The second digit range has its own base: 101 gives 5, as 53 does above.
      EXPECT_EQ(got.Command, C::cmDigit);
      EXPECT_EQ(got.Digit, code - 96);
    } else if (auto it = kTable.find(code); it != kTable.end()) {
      EXPECT_EQ(got.Command, it->second);
    } else {
      // A command added to DecodeCommand in this range fails here until kTable lists its code.
      EXPECT_EQ(got.Command, C::cmNone);
    }
  }
  // Cut to 16 bits, 65536 + 48 would read as digit 0 and 65536 + 13 as equals.
  for (int32_t code : {INT_MIN, INT_MIN + 48, INT_MAX, 65536 + 48, 65536 + 13}) {
    EXPECT_EQ(DecodeCommand(code).Command, C::cmNone) << code;
  }
}

}  // namespace
