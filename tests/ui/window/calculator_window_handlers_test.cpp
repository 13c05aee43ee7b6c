// The two looks of the window (picture mode and plain mode), BK between
// them, and COL with its colour dialog (the real dialog is
// tests/ui/looks/color_dialog_test.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "ui/window/calculator_window.h"

namespace {

// The state of every key group as BK and COL leave it. Each group must be
// uniform; the look is what the whole group shows.
struct Look {
  ColorCode CalcKeys;
  bool CalcKeysFlat;
  ColorCode FunctionKeys;  // BK, ?, COL
  bool FunctionKeysFlat;
  ColorCode PictureKeys;  // LOAD, DEFAULT
  bool PictureKeysFlat;
  ColorCode OperatorDisplay;
  bool Picture;
  bool HelpShown;

  // Compares every field, so a single differing colour, Flat or flag makes two looks unequal.
  bool operator==(const Look&) const = default;
};

// EXPECT_EQ prints both looks through this when they differ. Colours come out in hexadecimal, and
// the flags become words, so a failure can be read against the table.
std::ostream& operator<<(std::ostream& out, const Look& look) {
  return out << std::hex << "{calc " << look.CalcKeys << (look.CalcKeysFlat ? " flat" : " raised")
             << ", BK/?/COL " << look.FunctionKeys << (look.FunctionKeysFlat ? " flat" : " raised")
             << ", LOAD/DEFAULT " << look.PictureKeys << (look.PictureKeysFlat ? " flat" : " raised")
             << ", Label2 " << look.OperatorDisplay << (look.Picture ? ", picture" : ", plain")
             << (look.HelpShown ? ", help shown" : "") << "}";
}

using enum KeyRole;
// These 24 roles, the three below and the two after them make up the window's 29 keys. A group's
// first role is the one its other keys are compared with.
const std::vector<KeyRole> kCalcKeys{
    Digit1,     Digit2,   Digit3,    Digit4,     Digit5,    Digit6,         Digit7,       Digit8,
    Digit9,     Digit0,   Equals,    Point,      Divide,    Multiply,       Subtract,     Add,
    ClearEntry, AllClear, Backspace, ChangeSign, MemoryAdd, MemorySubtract, MemoryRecall, MemoryClear};
const std::vector<KeyRole> kFunctionKeys{Picture, Help, Color};
const std::vector<KeyRole> kPictureKeys{Load, Default};

// The group's colour and Flat, with a failure if its keys disagree.
std::pair<ColorCode, bool> GroupState(const CalculatorWindow& form, const std::vector<KeyRole>& roles) {
  // The list must not be empty, because front() has no element to return then.
  const KeyButton* first = form.Key(roles.front());
  for (KeyRole role : roles) {
    const KeyButton* key = form.Key(role);
    // EXPECT rather than ASSERT: a fatal assertion cannot be used in a function that returns a
    // value, and this way each key that disagrees is named.
    EXPECT_EQ(key->FontColor(), first->FontColor()) << key->text().toStdString();
    EXPECT_EQ(key->Flat(), first->Flat()) << key->text().toStdString();
  }
  return {first->FontColor(), first->Flat()};
}

// Reads the look back from the controls themselves. The values fill Look by position, so their
// order must follow its fields; two swapped bools would still compile.
Look LookOf(const CalculatorWindow& form) {
  const auto [calc, calcFlat] = GroupState(form, kCalcKeys);
  const auto [function, functionFlat] = GroupState(form, kFunctionKeys);
  const auto [picture, pictureFlat] = GroupState(form, kPictureKeys);
  return {calc,
          calcFlat,
          function,
          functionFlat,
          picture,
          pictureFlat,
          form.OperatorDisplay->FontColor(),
          form.PictureMode(),
          form.HelpPanelShown()};
}

constexpr ColorCode kGreen = 0x0000FF00;
// With red in the low byte this is red 255, green 128, blue 0.
constexpr ColorCode kOrange = 0x000080FF;

constexpr Look kPictureLook{clAqua, true, clYellow, true, clRed, true, clWhite, true, false};
// LOAD and DEFAULT differ from the other groups here: they stay flat and only change colour, while
// the rest turn black and raised.
constexpr Look kPlainLook{clBlack, false, clBlack, false, clMenu, true, clBlack, false, false};

// Works on its own copy, so the constants stay as they are. The help flag is overwritten too, and
// falls back to false when left out.
Look With(Look look, ColorCode calcKeys, bool helpShown = false) {
  look.CalcKeys = calcKeys;
  look.HelpShown = helpShown;
  return look;
}

enum class Step { stBK, stColConfirmGreen, stColConfirmOrange, stColCancel, stHelp };

class ModesTest : public ::testing::Test {
 protected:
  void SetUp() override { NewForm(); }

  // Destroys the old window before building the next, so two never exist at once. The queued
  // answers and the recorded colours are not cleared.
  void NewForm() {
    form.reset();
    form = std::make_unique<CalculatorWindow>();
    // Stands in for the modal dialog: it notes the colour it was opened on and hands out the next
    // queued answer, where nullopt means cancel.
    form->ExecuteColorDialog = [this](ColorCode initial) -> std::optional<ColorCode> {
      dialogOpenedOn.push_back(initial);
      // An unplanned dialog fails the test but still returns as a cancel, since front() must not
      // be called on an empty queue.
      if (answers.empty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return std::nullopt;
      }
      const std::optional<ColorCode> answer = answers.front();
      answers.pop_front();
      return answer;
    };
    form->show();
  }

  void Run(Step step) {
    // clang-format off
    switch (step) {
      case Step::stBK: form->Key(KeyRole::Picture)->click(); break;
      // The answer is queued before the click, because click() runs the handlers, and with them
      // the dialog hook, before it returns.
      case Step::stColConfirmGreen: answers.push_back(kGreen); form->Key(KeyRole::Color)->click(); break;
      case Step::stColConfirmOrange: answers.push_back(kOrange); form->Key(KeyRole::Color)->click(); break;
      case Step::stColCancel: answers.push_back(std::nullopt); form->Key(KeyRole::Color)->click(); break;
      case Step::stHelp: form->Key(KeyRole::Help)->click(); break;
    }
    // clang-format on
  }

  std::unique_ptr<CalculatorWindow> form;
  std::deque<std::optional<ColorCode>> answers;
  std::vector<ColorCode> dialogOpenedOn;
};

TEST_F(ModesTest, TransitionsTable) {
  using enum Step;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Look look;
  };
  // Entering plain mode blackens the calculator keys, and returning to picture mode brings back
  // the confirmed colour. So BK COL BK BK takes them through black, green, green and black again.
  const Case cases[] = {
      {"start", {}, kPictureLook},
      {"BK", {stBK}, kPlainLook},
      {"BK BK", {stBK, stBK}, kPictureLook},
      {"BK x3", {stBK, stBK, stBK}, kPlainLook},
      {"COL in picture mode", {stColConfirmGreen}, With(kPictureLook, kGreen)},
      {"COL then BK", {stColConfirmGreen, stBK}, kPlainLook},
      {"COL then BK BK", {stColConfirmGreen, stBK, stBK}, With(kPictureLook, kGreen)},
      // Plain mode: the calculator keys take the colour at once; BK, ? and COL stay black.
      {"BK COL", {stBK, stColConfirmGreen}, With(kPlainLook, kGreen)},
      {"BK COL BK", {stBK, stColConfirmGreen, stBK}, With(kPictureLook, kGreen)},
      {"BK COL BK BK: the keys end black", {stBK, stColConfirmGreen, stBK, stBK}, kPlainLook},
      {"COL cancelled", {stColCancel}, kPictureLook},
      {"BK COL cancelled", {stBK, stColCancel}, kPlainLook},
      {"COL twice", {stColConfirmGreen, stColConfirmOrange}, With(kPictureLook, kOrange)},
      {"COL then cancel keeps it", {stColConfirmGreen, stColCancel, stBK, stBK}, With(kPictureLook, kGreen)},
      // The help panel covers either look and leaves it alone.
      {"help", {stHelp}, With(kPictureLook, clAqua, true)},
      {"help shown and hidden", {stHelp, stHelp}, kPictureLook},
      {"BK help", {stBK, stHelp}, With(kPlainLook, clBlack, true)},
      {"BK help hidden BK", {stBK, stHelp, stHelp, stBK}, kPictureLook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh window in picture mode, not from where the previous case
    // ended.
    NewForm();
    for (Step step : c.steps) Run(step);
    EXPECT_EQ(LookOf(*form), c.look);
    // An answer left over means a COL click opened no dialog; it would also be handed to the next
    // case.
    EXPECT_TRUE(answers.empty());
  }
}

TEST_F(ModesTest, DialogOpensOnBlackThenOnTheLastConfirmedColour) {
  using enum Step;
  // Six steps but five openings, as BK opens no dialog. The first cancel leaves black for the
  // second opening; green then serves the third and fourth, and orange the fifth.
  for (Step step : {stColCancel, stColConfirmGreen, stColCancel, stBK, stColConfirmOrange, stColConfirmGreen})
    Run(step);
  // Never on KeyColor (clAqua at start); a cancel changes nothing.
  EXPECT_EQ(dialogOpenedOn, (std::vector<ColorCode>{clBlack, clBlack, kGreen, kGreen, kOrange}));
  EXPECT_EQ(form->ColorDialogColor, kGreen);
  EXPECT_EQ(form->KeyColor, kGreen);
}

TEST_F(ModesTest, PlainModeShowsTheButtonFace) {
  Run(Step::stBK);
  // A spot of Client where no control lies.
  const QPoint spot = form->Client->mapTo(form.get(), QPoint(300, 150));
  // grab() renders the window with its children into a pixmap, so the spot is given in the
  // window's coordinates, not Client's.
  const QImage image = form->grab().toImage();
  EXPECT_EQ(image.pixelColor(spot), QApplication::palette().color(QPalette::Button));
  EXPECT_TRUE(form->Background->isHidden());
}

}  // namespace
