// What a screen reader gets from the window: names and roles of the keys,
// the displays' current texts, the help panel and its OK button.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QWindow>

#include "ui/accessibility/accessibility.h"
#include "ui/titlebar/title_strip.h"
#include "ui/window/calculator_window.h"
#include "wait_for.h"

namespace {

QAccessibleInterface* Iface(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  EXPECT_NE(iface, nullptr) << object->objectName().toStdString();
  return iface;
}

std::string Text(QObject* object, QAccessible::Text t) {
  QAccessibleInterface* iface = Iface(object);
  return iface ? iface->text(t).toStdString() : std::string();
}

class AccessibilityTest : public ::testing::Test {
 protected:
  CalculatorWindow form;
};

struct KeyCase {
  KeyRole Role;
  const char* Name;
};

TEST_F(AccessibilityTest, KeysAreButtonsNamedForWhatTheyDo) {
  // clang-format off
  const KeyCase cases[] = {
      {KeyRole::Digit1, "1"},  {KeyRole::Digit7, "7"},  {KeyRole::Digit0, "0"},  {KeyRole::Equals, "equals"},
      {KeyRole::Point, "decimal point"}, {KeyRole::Divide, "divide"}, {KeyRole::Multiply, "multiply"},
      {KeyRole::Subtract, "minus"}, {KeyRole::Add, "plus"}, {KeyRole::ClearEntry, "clear entry"},
      {KeyRole::AllClear, "all clear"}, {KeyRole::Backspace, "backspace"}, {KeyRole::MemoryAdd, "memory add"},
      {KeyRole::MemorySubtract, "memory subtract"}, {KeyRole::MemoryRecall, "memory recall"},
      {KeyRole::MemoryClear, "memory clear"}, {KeyRole::ChangeSign, "change sign"}, {KeyRole::Help, "help"},
      {KeyRole::Load, "load picture"}, {KeyRole::Default, "default picture"},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    KeyButton* key = form.Key(c.Role);
    ASSERT_NE(key, nullptr);
    QAccessibleInterface* iface = Iface(key);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.Name);
    // A key is pressed through the interface as by a click.
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  }
}

TEST_F(AccessibilityTest, PressingAKeyThroughItsInterfaceReachesTheCalculator) {
  QAccessibleInterface* seven = Iface(form.Key(KeyRole::Digit7));
  ASSERT_NE(seven, nullptr);
  seven->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Qt presses a button through its interface with an animated click.
  QElapsedTimer waited;
  waited.start();
  while (form.GetMainText() == "0" && waited.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(form.GetMainText(), "7");
}

TEST_F(AccessibilityTest, DisplaysOfferTheirCurrentText) {
  QAccessibleInterface* main = Iface(form.MainDisplay);
  ASSERT_NE(main, nullptr);
  // The display that holds the screen reader's focus is a read-only field
  // (screen_reader_test.cpp); the others are labels.
  EXPECT_EQ(main->role(), QAccessible::EditableText);
  EXPECT_EQ(Iface(form.MemoryDisplay)->role(), QAccessible::StaticText);
  EXPECT_EQ(main->text(QAccessible::Name).toStdString(), "Main display");
  EXPECT_EQ(main->text(QAccessible::Value).toStdString(), "0");

  // The interface is asked before and after: it must read the label live.
  for (int32_t code : {int32_t{'1'}, int32_t{'2'}, int32_t{190}, int32_t{'5'}}) form.HandleKey(code);
  EXPECT_EQ(main->text(QAccessible::Value).toStdString(), "12.5");
  form.HandleKey(107);  // numeric pad +
  EXPECT_EQ(Text(form.OperatorDisplay, QAccessible::Name), "Operator");
  EXPECT_EQ(Text(form.OperatorDisplay, QAccessible::Value), "+");
  form.HandleKey('P');  // memory add
  EXPECT_EQ(Text(form.MemoryDisplay, QAccessible::Name), "Memory");
  EXPECT_EQ(Text(form.MemoryDisplay, QAccessible::Value), form.MemoryDisplay->Caption().toStdString());
  EXPECT_NE(form.MemoryDisplay->Caption().toStdString(), "0");
  EXPECT_FALSE(Text(form.MainDisplay, QAccessible::Description).empty());
}

TEST_F(AccessibilityTest, HelpPanelIsAPaneOfReadableLines) {
  QAccessibleInterface* help = Iface(form.HelpPanel);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->role(), QAccessible::Pane);
  EXPECT_EQ(help->text(QAccessible::Name).toStdString(), "Help");
  // Hidden until the ? key shows it, and the state says so.
  form.show();
  EXPECT_TRUE(help->state().invisible);
  form.HandleKey(72);
  EXPECT_FALSE(help->state().invisible);

  // The panel's lines are its children, read by their captions.
  bool foundLine = false;
  for (int i = 0; i < help->childCount(); ++i) {
    QAccessibleInterface* child = help->child(i);
    if (child->object() == form.HelpPanel->findChild<QWidget*>("Label12")) {
      foundLine = true;
      EXPECT_EQ(child->role(), QAccessible::StaticText);
      EXPECT_EQ(child->text(QAccessible::Name).toStdString(), "<C>, <PAGE UP>, <HOME>");
    }
  }
  EXPECT_TRUE(foundLine);

  QAccessibleInterface* ok = Iface(form.HelpOkButton);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->role(), QAccessible::Button);
  EXPECT_EQ(ok->text(QAccessible::Name).toStdString(), "OK");
}

// Walks the whole tree from the window: nothing a screen reader lands on
// may be a nameless button or an anonymous client area.
void ExpectNamed(QAccessibleInterface* iface, int depth = 0) {
  ASSERT_LT(depth, 10);
  const QAccessible::Role role = iface->role();
  const std::string what = iface->object() ? iface->object()->objectName().toStdString() : "?";
  if (role == QAccessible::Button || role == QAccessible::StaticText || role == QAccessible::EditableText) {
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << what;
  }
  if (iface->object() && iface->object()->objectName().startsWith(u"Panel")) {
    EXPECT_EQ(role, QAccessible::Pane) << what;
  }
  for (int i = 0; i < iface->childCount(); ++i) ExpectNamed(iface->child(i), depth + 1);
}

TEST_F(AccessibilityTest, NoControlIsNamelessOrAnonymous) {
  QAccessibleInterface* window = Iface(&form);
  ASSERT_NE(window, nullptr);
  // Each test has a process of its own, so this window is its first: Qt
  // keeps the interface it made first, and Qt 6.8 and 6.11 ask for the
  // window's (a generic filler then) before the program's can answer.
  EXPECT_EQ(window->role(), QAccessible::Window);
  // Qt 6.11 names a window by its title as the platform has it, from its first show on.
  form.show();
  ASSERT_TRUE(WaitFor([&] { return form.windowHandle() != nullptr && form.windowHandle()->isExposed(); }));
  EXPECT_EQ(window->text(QAccessible::Name).toStdString(), "るもか電卓");
  ExpectNamed(window);
  EXPECT_EQ(Iface(form.Background)->role(), QAccessible::Graphic);
  EXPECT_EQ(Iface(form.TitleBar)->role(), QAccessible::TitleBar);
}

}  // namespace
