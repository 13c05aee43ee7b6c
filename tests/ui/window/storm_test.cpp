// A seeded storm of random key presses (every key of the command table and
// many others, with random modifiers) and clicks on random points, delivered
// to the window as the platform would, with failures reported as the event
// loop reports them. After every event the three displays must hold texts the
// calculator can produce, and only the arithmetic failures may be reported.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "core/number_text.h"
#include "ui/report/app_title.h"
#include "ui/report/error_box.h"
#include "ui/window/calculator_window.h"

namespace {

// Every key whose Qt code the window translates, plus some it does not.
// clang-format off
const Qt::Key kKeys[] = {
    Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8,
    Qt::Key_9, Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_F, Qt::Key_G, Qt::Key_H,
    Qt::Key_I, Qt::Key_J, Qt::Key_K, Qt::Key_L, Qt::Key_M, Qt::Key_N, Qt::Key_O, Qt::Key_P, Qt::Key_Q,
    Qt::Key_R, Qt::Key_S, Qt::Key_T, Qt::Key_U, Qt::Key_V, Qt::Key_W, Qt::Key_X, Qt::Key_Y, Qt::Key_Z,
    Qt::Key_F1, Qt::Key_F4, Qt::Key_F10, Qt::Key_F12, Qt::Key_F24, Qt::Key_Backspace, Qt::Key_Tab,
    Qt::Key_Backtab, Qt::Key_Clear, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Shift, Qt::Key_Control,
    Qt::Key_Alt, Qt::Key_Pause, Qt::Key_CapsLock, Qt::Key_Escape, Qt::Key_Space, Qt::Key_PageUp,
    Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down,
    Qt::Key_Print, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Help, Qt::Key_Meta, Qt::Key_Menu,
    Qt::Key_NumLock, Qt::Key_ScrollLock, Qt::Key_Semicolon, Qt::Key_Colon, Qt::Key_Asterisk,
    Qt::Key_Equal, Qt::Key_Plus, Qt::Key_Comma, Qt::Key_Minus, Qt::Key_Period, Qt::Key_Slash,
    Qt::Key_QuoteLeft, Qt::Key_At, Qt::Key_BracketLeft, Qt::Key_Backslash, Qt::Key_BracketRight,
    Qt::Key_Apostrophe, Qt::Key_AsciiCircum, Qt::Key_yen, Qt::Key_Underscore, Qt::Key_Exclam,
    Qt::Key_unknown, Qt::Key_Multi_key, Qt::Key_Kanji, Qt::Key_Henkan, Qt::Key_Zenkaku_Hankaku,
    Qt::Key_VolumeUp, Qt::Key_Launch0, Qt::Key(0), Qt::Key(0x01ffffff)};
// clang-format on

const Qt::KeyboardModifier kModifiers[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                           Qt::MetaModifier, Qt::KeypadModifier};

const Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                    Qt::MiddleButton};

QString TextOf(int key, Qt::KeyboardModifiers modifiers) {
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
    QChar c(key);
    return modifiers & Qt::ShiftModifier ? QString(c) : QString(c).toLower();
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return QStringLiteral("\r");
  if (key == Qt::Key_Backspace) return QStringLiteral("\b");
  return {};
}

// The displays after any event. The main text is the entry buffer: a typed
// number (digits, at most one point, perhaps a sign, perhaps nothing yet),
// or a shown value in the exponent layout, to which a point may have been
// typed. Whatever it is, converting it gives a number or a conversion failure.
// A tiny matcher for the two shapes, -?D*.?D* and -?D(.D+)?E-?D+.?D*
// (D a digit; std::regex draws warnings from the library's headers).
class Shape {
 public:
  explicit Shape(std::string_view text) : text_(text) {}
  bool Entry() {
    Optional('-');
    Digits();
    Optional('.');
    Digits();
    return at_ == text_.size();
  }
  bool Exponent() {
    Optional('-');
    if (Digits() != 1) return false;
    if (Optional('.') && Digits() == 0) return false;
    if (!Optional('E')) return false;
    Optional('-');
    if (Digits() == 0) return false;
    Optional('.');
    Digits();
    return at_ == text_.size();
  }

 private:
  bool Optional(char c) {
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  std::size_t Digits() {
    const std::size_t from = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ - from;
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

std::string CheckDisplays(CalculatorWindow& form) {
  const std::string main(form.GetMainText());
  if (form.MainDisplay->Caption().toStdString() != main)
    return "Label1 shows '" + form.MainDisplay->Caption().toStdString() + "'";
  if (!Shape(main).Entry() && !Shape(main).Exponent()) return "main text '" + main + "'";
  try {
    TextToNumber(main);
  } catch (const ConvertError&) {
  } catch (const OverflowError&) {
  } catch (const std::exception& e) {
    return "converting '" + main + "' failed with " + e.what();
  }
  const std::string op = form.OperatorDisplay->Caption().toStdString();
  if (op != "/" && op != "X" && op != "-" && op != "+" && op != "=") return "operator text '" + op + "'";
  const std::string memory = form.MemoryDisplay->Caption().toStdString();
  if (memory != NumberToText(form.Engine().State().Memory).view())
    return "memory text '" + memory + "' for " + NumberToText(form.Engine().State().Memory).str();
  return {};
}

class Storm {
 public:
  Storm(CalculatorWindow& form, unsigned seed) : form_(form), random_(seed) {
    form_.ExecuteColorDialog = [this](ColorCode) -> std::optional<ColorCode> {
      if (Pick(3) == 0) return std::nullopt;
      return ColorCode(random_() & 0xFFFFFF);
    };
  }

  // One random event; false when it was a click that was skipped.
  void Step() {
    if (Pick(3) == 0)
      Click();
    else
      Key();
  }

 private:
  unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

  void Key() {
    const int key = kKeys[Pick(std::size(kKeys))];
    Qt::KeyboardModifiers modifiers;
    for (Qt::KeyboardModifier m : kModifiers)
      if (Pick(6) == 0) modifiers |= m;
    const QString text = TextOf(key, modifiers);
    const bool autoRepeat = Pick(20) == 0;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QWidget* target = form_.focusWidget() ? form_.focusWidget() : &form_;
      QKeyEvent event(type, key, modifiers, text, autoRepeat);
      Deliver(target, event);
    }
  }

  // On a random point of the client area. LOAD runs a modal file dialog,
  // which has tests of its own, so points on it are passed over.
  void Click() {
    QPoint at;
    QWidget* target = nullptr;
    do {
      at = form_.Client->mapTo(&form_,
                               QPoint(int(Pick(form_.Client->width())), int(Pick(form_.Client->height()))));
      target = form_.childAt(at);
    } while (target == form_.Key(KeyRole::Load));
    if (!target) target = &form_;
    const Qt::MouseButton button = kButtons[Pick(std::size(kButtons))];
    const bool twice = Pick(10) == 0;
    Mouse(target, QEvent::MouseButtonPress, at, button, button);
    Mouse(target, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    if (twice) {
      Mouse(target, QEvent::MouseButtonDblClick, at, button, button);
      Mouse(target, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
  }

  void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
             Qt::MouseButtons buttons) {
    const QPointF local = target->mapFrom(&form_, at);
    QMouseEvent event(type, local, local, form_.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    Deliver(target, event);
  }

  void Deliver(QWidget* target, QEvent& event) {
    DeliverReportingFailures(&event, [&] { return QApplication::sendEvent(target, &event); });
  }

  CalculatorWindow& form_;
  std::mt19937 random_;
};

class StormTest : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    SetApplicationTitle(QStringLiteral("るもか電卓"));
    previous_ =
        SetErrorReporter([this](const QString&, const QString& text) { ++reports_[text.toStdString()]; });
  }
  void TearDown() override { SetErrorReporter(previous_); }

  std::map<std::string, int> reports_;
  ErrorReporter previous_;
};

TEST_P(StormTest, DisplaysStayValidAndOnlyArithmeticFails) {
  constexpr int kEvents = 7000;
  CalculatorWindow form;
  form.show();
  QElapsedTimer timer;
  timer.start();
  while (!form.windowHandle()->isExposed() && timer.elapsed() < 3000) QApplication::processEvents();

  Storm storm(form, GetParam());
  for (int i = 0; i < kEvents; ++i) {
    storm.Step();
    if (i % 64 == 0) QApplication::processEvents();  // paints too
    const std::string problem = CheckDisplays(form);
    ASSERT_EQ(problem, "") << "after event " << i << " of seed " << GetParam();
  }
  QApplication::processEvents();

  const std::map<std::string, int> allowed = {
      {"0 による浮動小数点数除算.", 0}, {"不正な浮動小数点数演算命令.", 0}, {"浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.", 0}};
  int failures = 0;
  for (const auto& [text, count] : reports_) {
    EXPECT_TRUE(allowed.count(text)) << "reported: " << text << " (" << count << " times)";
    failures += count;
  }
  EXPECT_GT(failures, 0) << "the storm never reached a failure";
  RecordProperty("failures_reported", failures);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StormTest, ::testing::Values(1u, 2u, 3u));

}  // namespace
