// The calculator window: where its controls show, and the ways clicks and
// key presses reach the calculator, with the focus rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <memory>

#include "base/errors.h"
#include "ui/window/calculator_window.h"
#include "ui/window/layout.h"
#include "wait_for.h"

namespace {

// The events as the platform would deliver them to a window: the mouse to
// whatever lies on top at that spot (the release to the widget that got the
// press), keys to the window's focus widget or to the window itself.
// QApplication passes both on to the parents while they are ignored.
class Delivery {
 public:
  explicit Delivery(QWidget& window) : window_(window) {}

  void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    pressed_ = window_.childAt(at);
    if (!pressed_) pressed_ = &window_;
    Send(QEvent::MouseButtonPress, at, button, button);
  }
  void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    pressed_ = nullptr;
  }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Press(at, button);
    Release(at, button);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = window_.focusWidget() ? window_.focusWidget() : &window_;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    target = window_.focusWidget() ? window_.focusWidget() : &window_;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
  }

 private:
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF local = pressed_->mapFrom(&window_, at);
    const QPointF global = window_.mapToGlobal(at);
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(pressed_, &event);
  }

  QWidget& window_;
  QWidget* pressed_ = nullptr;
};

class CalculatorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<CalculatorWindow>();
    form->show();
    ASSERT_TRUE(WaitFor([&] { return form->windowHandle()->isExposed(); }));
    delivery = std::make_unique<Delivery>(*form);
  }

  std::string Main() const { return std::string(form->GetMainText()); }

  // Through the window, as the platform delivers them: the mouse goes to
  // whatever lies on top at that spot.
  void Click(QWidget* control, QPoint offset = {}) { delivery->Click(At(control, offset)); }
  QPoint At(QWidget* control, QPoint offset = {}) const {
    return control->mapTo(form.get(), control->rect().center() + offset);
  }
  void ClickKeys(std::initializer_list<const char*> captions) {
    for (const char* caption : captions) Click(KeyByCaption(caption));
  }
  KeyButton* KeyByCaption(std::string_view caption) const {
    for (const auto& entry : layout::kClientControls)
      if (entry.Kind == layout::ControlKind::ckKey && entry.Caption == caption) return form->Key(entry.Role);
    return nullptr;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QString text;
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
      text = QChar(static_cast<char16_t>(key));
    delivery->Key(key, modifiers, text);
  }

  std::unique_ptr<CalculatorWindow> form;
  std::unique_ptr<Delivery> delivery;
};

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TEST_F(CalculatorWindowTest, WindowProperties) {
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("るもか電卓"));
  EXPECT_EQ(form->Client->size(), QSize(380, 296));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());  // not resizable
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(form->Background->geometry(), QRect(0, 0, 380, 296));
  EXPECT_TRUE(form->HelpPanel->isHidden());
  EXPECT_EQ(form->focusPolicy(), Qt::NoFocus);
}

// What the user meets, whatever the tables say: every key shows whole on the
// client area, under no other control and over no other key, with its caption
// inside it; the displays lie inside their bevels; only OK takes the focus;
// the help panel, shown, covers every key.
TEST_F(CalculatorWindowTest, EveryKeyShowsWholeAndUncoveredAndOnlyOkTakesTheFocus) {
  form->show();
  const QRect client = form->Client->rect();
  std::vector<KeyButton*> keys;
  for (size_t role = 1; role < kKeyRoleCount; ++role) keys.push_back(form->Key(KeyRole(role)));
  for (KeyButton* key : keys) {
    SCOPED_TRACE(key->text().toStdString());
    ASSERT_EQ(key->parentWidget(), form->Client);
    EXPECT_TRUE(client.contains(key->geometry()));
    EXPECT_EQ(form->Client->childAt(key->geometry().center()), key);
    const QRect inked = key->fontMetrics().tightBoundingRect(key->text());
    EXPECT_LE(inked.width(), key->width());
    EXPECT_LE(inked.height(), key->height());
    EXPECT_TRUE(key->font().bold());
    for (KeyButton* other : keys) {
      if (other == key) continue;
      EXPECT_FALSE(key->geometry().intersects(other->geometry())) << other->text().toStdString();
    }
  }
  for (const auto& [panel, display] : {std::pair{form->MainDisplayPanel, form->MainDisplay},
                                       std::pair{form->MemoryDisplayPanel, form->MemoryDisplay}}) {
    ASSERT_EQ(display->parentWidget(), panel);
    const int bevel = panel->BevelWidth();
    EXPECT_EQ(display->geometry(), panel->rect().adjusted(bevel, bevel, -bevel, -bevel));
  }
  for (QWidget* control : form->findChildren<QWidget*>()) {
    if (control != form->HelpOkButton) {
      EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->objectName().toStdString();
    }
  }
  EXPECT_EQ(form->HelpOkButton->focusPolicy(), Qt::StrongFocus);

  form->ToggleHelpPanel();
  for (KeyButton* key : keys) {
    const QWidget* top = form->Client->childAt(key->geometry().center());
    EXPECT_TRUE(top == form->HelpPanel || form->HelpPanel->isAncestorOf(top)) << key->text().toStdString();
  }
  EXPECT_EQ(form->HelpPanel->geometry(), client);
  EXPECT_EQ(form->HelpPanel->Color(), clBtnFace);
  EXPECT_EQ(form->MainDisplay->Color(), clWhite);
  EXPECT_TRUE(form->OperatorDisplay->Transparent());
}

TEST_F(CalculatorWindowTest, ZOrderFollowsTheForm) {
  QStringList names;
  for (QObject* child : form->Client->children())
    if (child->isWidgetType()) names << child->objectName();
  QStringList expected{"Image1"};
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 11})
    expected << QStringLiteral("SpeedButton%1").arg(n);
  expected << "Label2";
  for (int n = 21; n <= 29; ++n) expected << QStringLiteral("SpeedButton%1").arg(n);
  expected << "Panel1"
           << "Panel2"
           << "Panel3";
  EXPECT_EQ(names, expected);

  QStringList helpNames;
  for (QObject* child : form->HelpPanel->children())
    if (child->isWidgetType()) helpNames << child->objectName();
  QStringList helpExpected;
  for (const auto& entry : layout::kHelpPanelControls) helpExpected << Q(layout::ControlName(entry));
  EXPECT_EQ(helpNames, helpExpected);
}

TEST_F(CalculatorWindowTest, ClickedKeysDriveTheCalculator) {
  struct Case {
    std::initializer_list<const char*> keys;
    const char* main;
    const char* op;
  };
  const Case cases[] = {
      {{"1", "+", "2", "="}, "3", "="},          {{"AC", "7", "X", "6", "-"}, "42", "-"},
      {{"AC", "9", "/", "4", "="}, "2.25", "="}, {{"AC", "1", "2", "BS", ".", "5", "+/-"}, "-1.5", "="},
      {{"C", "8", "M+", "CM", "RM"}, "8", "="},
  };
  for (const Case& c : cases) {
    ClickKeys(c.keys);
    EXPECT_EQ(Main(), c.main);
    EXPECT_EQ(form->OperatorDisplay->Caption().toStdString(), c.op);
  }
  ClickKeys({"AC", "5", "M+"});
  EXPECT_EQ(form->MemoryDisplay->Caption(), "5");
  // Clicking keys leaves the keyboard with the window.
  EXPECT_EQ(form->focusWidget(), nullptr);
  Key(Qt::Key_1);
  EXPECT_EQ(Main(), "51");
}

TEST_F(CalculatorWindowTest, OperatorIndicatorSizesToItsText) {
  ClickKeys({"2", "X"});
  EXPECT_EQ(form->OperatorDisplay->Caption(), "X");
  EXPECT_EQ(form->OperatorDisplay->x(), 16);
  EXPECT_EQ(form->OperatorDisplay->width(), form->OperatorDisplay->fontMetrics().horizontalAdvance("X"));
}

TEST_F(CalculatorWindowTest, PressReleasedElsewhereSendsNothing) {
  KeyButton* five = KeyByCaption("5");
  delivery->Press(At(five));
  delivery->Release(At(KeyByCaption("6")));
  EXPECT_EQ(Main(), "0");
  // Pressed on the key and released on it after wandering: a click.
  delivery->Press(At(five));
  delivery->Release(At(five, {5, 5}));
  EXPECT_EQ(Main(), "5");
  // Only the left button clicks.
  delivery->Click(At(five), Qt::RightButton);
  EXPECT_EQ(Main(), "5");
}

TEST_F(CalculatorWindowTest, KeysReachTheCalculator) {
  Key(Qt::Key_1);
  Key(Qt::Key_2);
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  Key(Qt::Key_3);
  Key(Qt::Key_Return);  // the panel is hidden: Enter is equals
  EXPECT_EQ(Main(), "15");
  Key(Qt::Key_Up);  // memory add
  EXPECT_EQ(form->MemoryDisplay->Caption(), "15");
  Key(Qt::Key_A, Qt::ShiftModifier);  // all clear
  EXPECT_EQ(Main(), "0");
  Key(Qt::Key_4, Qt::AltModifier);  // Alt combinations reach the calculator with their plain code
  EXPECT_EQ(Main(), "4");
  Key(Qt::Key_Return, Qt::ShiftModifier);  // not a dialog key with a modifier: equals
  EXPECT_EQ(Main(), "4");
  EXPECT_EQ(form->OperatorDisplay->Caption(), "=");

  // Every auto-repeated key-down counts.
  Key(Qt::Key_Escape);
  Key(Qt::Key_A);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7", /*autorep=*/true);
    QApplication::sendEvent(form.get(), &repeat);
  }
  EXPECT_EQ(Main(), "777");
}

TEST_F(CalculatorWindowTest, HelpPanelToggles) {
  Click(form->Key(KeyRole::Help));  // ?
  EXPECT_FALSE(form->HelpPanel->isHidden());
  Key(Qt::Key_H);
  EXPECT_TRUE(form->HelpPanel->isHidden());
  Key(Qt::Key_H);
  EXPECT_FALSE(form->HelpPanel->isHidden());
  // Clicks anywhere but OK hit the panel: no key beneath gets them. (The ?
  // key lies under OK.)
  int bkClicks = 0;
  QObject::connect(form->Key(KeyRole::Picture), &QAbstractButton::clicked, [&] { ++bkClicks; });
  Click(KeyByCaption("5"));
  Click(form->Key(KeyRole::Picture));
  Click(form->Key(KeyRole::Color));
  EXPECT_EQ(bkClicks, 0);
  EXPECT_FALSE(form->HelpPanel->isHidden());
  EXPECT_EQ(Main(), "0");
  // Digits typed with the window focused work behind the panel.
  Key(Qt::Key_8);
  EXPECT_EQ(Main(), "8");
  Click(form->HelpOkButton);
  EXPECT_TRUE(form->HelpPanel->isHidden());
  EXPECT_EQ(form->focusWidget(), nullptr);  // the focus is back with the window
  Key(Qt::Key_9);
  EXPECT_EQ(Main(), "89");
}

TEST_F(CalculatorWindowTest, TabReachesOkOnlyWhileThePanelShows) {
  // Hidden panel: Tab does nothing and never reaches the calculator, which
  // would replace the unconvertible "-" by its running result.
  form->SetMainText("-");
  Key(Qt::Key_Tab);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(form->focusWidget(), nullptr);
  EXPECT_EQ(Main(), "-");

  Key(Qt::Key_H);
  Key(Qt::Key_Tab);
  EXPECT_TRUE(form->HelpOkButton->hasFocus());
  Key(Qt::Key_Tab);
  EXPECT_TRUE(form->HelpOkButton->hasFocus());
  // OK keeps every key but Enter and Space.
  Key(Qt::Key_5);
  Key(Qt::Key_Up);
  Key(Qt::Key_H);
  EXPECT_FALSE(form->HelpPanel->isHidden());
  EXPECT_EQ(Main(), "0");
  EXPECT_EQ(form->MemoryDisplay->Caption(), "0");
  Key(Qt::Key_Space);
  EXPECT_TRUE(form->HelpPanel->isHidden());
  EXPECT_EQ(form->focusWidget(), nullptr);
  Key(Qt::Key_5);
  EXPECT_EQ(Main(), "5");

  Key(Qt::Key_H);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Return);  // Enter on the focused OK
  EXPECT_TRUE(form->HelpPanel->isHidden());
  Key(Qt::Key_6);
  EXPECT_EQ(Main(), "56");
}

TEST_F(CalculatorWindowTest, EnterClicksOkWhileThePanelShows) {
  Key(Qt::Key_2);
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  Key(Qt::Key_3);
  Key(Qt::Key_H);
  Key(Qt::Key_Enter, Qt::KeypadModifier);  // the window holds the focus; Enter clicks OK
  EXPECT_TRUE(form->HelpPanel->isHidden());
  EXPECT_EQ(Main(), "3");  // the calculator saw no equals
  Key(Qt::Key_Return);
  EXPECT_EQ(Main(), "5");
}

TEST_F(CalculatorWindowTest, ReactivationFocusesOkWhileThePanelShows) {
  QWidget other;
  other.show();
  auto activate = [](QWidget& window) {
    window.activateWindow();
    return WaitFor([&] { return QApplication::activeWindow() == &window; });
  };
  ASSERT_TRUE(activate(*form));
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  ASSERT_TRUE(activate(other));
  ASSERT_TRUE(activate(*form));
  EXPECT_EQ(QApplication::focusWidget(), nullptr);  // panel hidden: the window itself

  Key(Qt::Key_H);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  ASSERT_TRUE(activate(other));
  ASSERT_TRUE(activate(*form));
  EXPECT_EQ(QApplication::focusWidget(), form->HelpOkButton);
}

TEST_F(CalculatorWindowTest, LongMainTextKeepsItsRightEnd) {
  const std::string text(40, '8');
  form->SetMainText(text);
  EXPECT_EQ(form->GetMainText(), text);
  TextLabel* label = form->MainDisplay;
  const int advance = label->fontMetrics().horizontalAdvance(QString::fromStdString(text));
  ASSERT_GT(advance, label->width());
  EXPECT_EQ(label->TextLeft(), label->width() - advance);

  // The digits are painted right up to both edges.
  const QImage image = label->grab().toImage();
  auto darkIn = [&](int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 100) return true;
    return false;
  };
  EXPECT_TRUE(darkIn(0, 4));
  EXPECT_TRUE(darkIn(image.width() - 14, image.width()));
}

TEST_F(CalculatorWindowTest, KeyCaptionsPaintInTheirColour) {
  KeyButton* five = KeyByCaption("5");
  auto hasColour = [&](QColor colour) {
    const QImage image = five->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, y)) == colour) return true;
    return false;
  };
  EXPECT_TRUE(hasColour(QColor(0, 255, 255)));
  form->SetKeyColor(clRed);
  EXPECT_EQ(form->Key(KeyRole::ChangeSign)->FontColor(), clRed);
  EXPECT_EQ(form->Key(KeyRole::Picture)->FontColor(), clYellow);  // BK is no calculator key
  EXPECT_TRUE(hasColour(QColor(255, 0, 0)));
  five->SetFlat(false);
  EXPECT_TRUE(hasColour(QColor(255, 0, 0)));
}

TEST_F(CalculatorWindowTest, DivisionByZeroLeavesHandleKey) {
  for (int code : {53, 191, 48}) form->HandleKey(code);
  EXPECT_THROW(form->HandleKey(13), ZeroDivideError);
  EXPECT_EQ(Main(), "0");
  EXPECT_EQ(form->OperatorDisplay->Caption(), "/");
}

TEST(WindowLifecycle, CentredAtFirstShowUnlessPlaced) {
  {
    CalculatorWindow form;
    int shows = 0;
    form.RestorePlacementHook = [&] { ++shows; };
    form.show();
    const QRect screen = form.screen()->geometry();
    const QSize outer = form.frameGeometry().size();
    EXPECT_EQ(form.pos(), QPoint(screen.x() + std::max(0, (screen.width() - outer.width()) / 2),
                                 screen.y() + std::max(0, (screen.height() - outer.height()) / 2)));
    form.hide();
    form.show();
    EXPECT_EQ(shows, 1);
  }
  {
    CalculatorWindow form;
    form.RestorePlacementHook = [&] {
      form.move(10, 20);
      form.PlacementApplied = true;
    };
    form.show();
    EXPECT_EQ(form.pos(), QPoint(10, 20));
  }
}

TEST(WindowLifecycle, DestroyFailuresGoToTheReportHook) {
  std::vector<std::string> reported;
  {
    CalculatorWindow form;
    form.SaveOnDestroyHook = [] { throw IniFileError("placement"); };
    form.ReportFailureHook = [&](std::exception_ptr failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const Exception& e) {
        reported.push_back(e.Message());
      }
    };
  }
  EXPECT_EQ(reported, std::vector<std::string>{"placement"});
}

}  // namespace
