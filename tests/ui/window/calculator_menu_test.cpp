// The calculator's menu on the client area: its texts, its three ways to
// open, each of its items acting as what it names, and numbers to and from
// the clipboard.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/announcements_heard.h"
#include "tests/ui/program_translation.h"
#include "tests/ui/wait_for.h"
#include "ui/accessibility/accessibility.h"
#include "ui/titlebar/title_strip.h"
#include "ui/window/calculator_menu.h"
#include "ui/window/calculator_window.h"

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

// A right-click as the platform reports it to the widget under the pointer.
void RightClick(QWidget* target, QPoint at) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
}

class CalculatorMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return form.windowHandle()->isExposed(); }));
    QGuiApplication::clipboard()->clear();
  }
  CalculatorContextMenu* Menu() { return form.CalculatorMenu(); }
  bool MenuShown() {
    Settle();
    return form.CalculatorMenu()->isVisible();
  }
  void CloseMenu() {
    Key(Menu(), Qt::Key_Escape);
    Settle();
  }
  void Press(std::initializer_list<int32_t> codes) {
    for (int32_t code : codes) form.HandleKey(code);
  }
  // Opens the menu from the keyboard and chooses the item as a user would.
  void Choose(QAction* action) {
    form.ShowCalculatorMenu();
    ASSERT_TRUE(MenuShown());
    Menu()->setActiveAction(action);
    Key(Menu(), Qt::Key_Return);
    Settle();
  }
  std::string Main() const { return std::string(form.GetMainText()); }

  CalculatorWindow form;
};

}  // namespace

// English without a translation, and where the build has none for the
// language; Japanese from the Japanese translation, as the menu always read.
TEST(CalculatorMenuTexts, FollowTheProgramsTranslation) {
  const auto expect_english = [](const char* where) {
    const CalculatorMenuTextSet english = CalculatorMenuTexts();
    EXPECT_EQ(english.Copy, "&Copy") << where;
    EXPECT_EQ(english.Paste, "&Paste") << where;
    EXPECT_EQ(english.PasteShortcut, "Ctrl+V") << where;
    EXPECT_EQ(english.LoadPicture, QStringLiteral("&Load picture...")) << where;
    EXPECT_EQ(english.DefaultPicture, "&Default picture") << where;
    EXPECT_EQ(english.PlainLook, "Plai&n look") << where;
    EXPECT_EQ(english.KeyColor, QStringLiteral("&Key colour...")) << where;
    EXPECT_EQ(english.Help, "&Help") << where;
  };
  expect_english("no translation");
  for (const QLocale& other : {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
    const ProgramTranslationScope translation(other);
    EXPECT_FALSE(translation.Loaded()) << other.name().toStdString();
    expect_english(qPrintable(other.name()));
  }

  const ProgramTranslationScope translation(QLocale(QLocale::Japanese, QLocale::Japan));
  ASSERT_TRUE(translation.Loaded());
  const CalculatorMenuTextSet japanese = CalculatorMenuTexts();
  EXPECT_EQ(japanese.Copy, QString::fromUtf8("コピー(&C)"));
  EXPECT_EQ(japanese.Paste, QString::fromUtf8("貼り付け(&P)"));
  EXPECT_EQ(japanese.PasteShortcut, "Ctrl+V");
  EXPECT_EQ(japanese.LoadPicture, QString::fromUtf8("画像を読み込む(&L)..."));
  EXPECT_EQ(japanese.DefaultPicture, QString::fromUtf8("既定の画像(&D)"));
  EXPECT_EQ(japanese.PlainLook, QString::fromUtf8("シンプル表示(&N)"));
  EXPECT_EQ(japanese.KeyColor, QString::fromUtf8("キーの色(&K)..."));
  EXPECT_EQ(japanese.Help, QString::fromUtf8("ヘルプ(&H)"));
}

TEST_F(CalculatorMenuTest, ItemsInOrderWithoutShortcutsOfTheirOwn) {
  const QList<QAction*> actions = Menu()->actions();
  ASSERT_EQ(actions.size(), 9);
  const QList<QAction*> expected{
      Menu()->Copy,      Menu()->Paste,    actions[2], Menu()->LoadPicture, Menu()->DefaultPicture,
      Menu()->PlainLook, Menu()->KeyColor, actions[7], Menu()->Help};
  EXPECT_EQ(actions, expected);
  EXPECT_TRUE(actions[2]->isSeparator() && actions[7]->isSeparator());
  EXPECT_TRUE(Menu()->Paste->text().endsWith(QStringLiteral("\tCtrl+V")));
  EXPECT_TRUE(Menu()->PlainLook->isCheckable());
  // The calculator's keys stay the calculator's: no item takes one as a shortcut.
  for (QAction* action : actions) EXPECT_TRUE(action->shortcut().isEmpty());
}

// A right-click on anything in the client area opens it where the pointer
// is; on the title strip it does not (the strip has its window menu).
TEST_F(CalculatorMenuTest, OpensOnARightClickOnTheClientArea) {
  const std::vector<std::pair<const char*, QWidget*>> targets{
      {"a calculator key", form.Key(KeyRole::Digit7)},
      {"LOAD", form.Key(KeyRole::Load)},
      {"the main display", form.MainDisplay},
      {"the memory display's panel", form.MemoryDisplayPanel},
      {"the picture", form.Background},
      {"the client area", form.Client}};
  for (const auto& [what, target] : targets) {
    RightClick(target, QPoint(2, 2));
    ASSERT_TRUE(MenuShown()) << what;
    EXPECT_EQ(Menu()->pos(), target->mapToGlobal(QPoint(2, 2))) << what;
    CloseMenu();
    EXPECT_FALSE(Menu()->isVisible()) << what << ": Escape closes it";
  }
  form.HandleKey(72);  // the help panel, and its OK
  for (QWidget* target : {static_cast<QWidget*>(form.HelpPanel->findChild<QWidget*>("Label12")),
                          static_cast<QWidget*>(form.HelpOkButton)}) {
    RightClick(target, QPoint(2, 2));
    EXPECT_TRUE(MenuShown()) << target->objectName().toStdString();
    CloseMenu();
  }
  RightClick(form.TitleBar, QPoint(40, 5));
  EXPECT_FALSE(MenuShown()) << "the title strip";
}

// The Menu key and Shift+F10 reach the calculator first, like every key-down
// (their codes have no command, so only the display is read back: "-" gives
// way to the running result), then open the menu below the main display.
TEST_F(CalculatorMenuTest, OpensOnTheMenuKeyAndShiftF10) {
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool opens;
  };
  const Case cases[] = {
      {"the Menu key", Qt::Key_Menu, Qt::NoModifier, true},
      {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, true},
      {"F10", Qt::Key_F10, Qt::NoModifier, false},
      {"Ctrl+F10", Qt::Key_F10, Qt::ControlModifier, false},
  };
  for (const Case& c : cases) {
    Press({65, 57, 107, 53, 32, 8});  // AC 9 + 5 +/- BS: the display shows "-"
    ASSERT_EQ(Main(), "-");
    Key(&form, c.key, c.modifiers);
    EXPECT_EQ(Main(), "9") << c.what << ": the key-down's conversion ran";
    EXPECT_EQ(form.Engine().State().NewNumber, 1) << c.what;
    EXPECT_EQ(MenuShown(), c.opens) << c.what;
    if (c.opens) {
      EXPECT_EQ(Menu()->pos(),
                form.MainDisplayPanel->mapToGlobal(QPoint(0, form.MainDisplayPanel->height())));
    }
    CloseMenu();
  }
  // The menu takes the keys while it shows: its mnemonic, not the
  // calculator's H, shows the help panel.
  Key(&form, Qt::Key_Menu);
  ASSERT_TRUE(MenuShown());
  Key(Menu(), Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
  ASSERT_TRUE(WaitFor([&] { return form.HelpPanelShown(); }));
  EXPECT_FALSE(Menu()->isVisible());
}

// Each of the last five items runs what its key runs: the key's click, once.
TEST_F(CalculatorMenuTest, EachKeyItemActsAsItsKey) {
  int colorDialogs = 0;
  form.ExecuteColorDialog = [&](ColorCode) -> std::optional<ColorCode> {
    ++colorDialogs;
    return ColorCode{0x000080FF};
  };
  int fileDialogs = 0;
  struct Case {
    const char* what;
    QAction* item;
    KeyButton* key;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"Plain look", Menu()->PlainLook, form.Key(KeyRole::Picture),
       [&] {
         EXPECT_FALSE(form.PictureMode());
         EXPECT_FALSE(form.Key(KeyRole::Digit1)->Flat());
       }},
      {"Plain look again", Menu()->PlainLook, form.Key(KeyRole::Picture),
       [&] { EXPECT_TRUE(form.PictureMode()); }},
      {"Key colour", Menu()->KeyColor, form.Key(KeyRole::Color),
       [&] {
         EXPECT_EQ(colorDialogs, 1);
         EXPECT_EQ(form.KeyColor, ColorCode{0x000080FF});
         EXPECT_EQ(form.Key(KeyRole::Digit1)->FontColor(), ColorCode{0x000080FF});
       }},
      {"Help", Menu()->Help, form.Key(KeyRole::Help), [&] { EXPECT_TRUE(form.HelpPanelShown()); }},
      {"Help again", Menu()->Help, form.Key(KeyRole::Help), [&] { EXPECT_FALSE(form.HelpPanelShown()); }},
      {"Load picture", Menu()->LoadPicture, form.Key(KeyRole::Load), [&] { EXPECT_EQ(fileDialogs, 1); }},
      {"Default picture", Menu()->DefaultPicture, form.Key(KeyRole::Default), [] {}},
  };
  for (const Case& c : cases) {
    int clicks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(c.key, &QAbstractButton::clicked, [&] { ++clicks; });
    // LOAD's picture dialog is modal: cancel it once it shows.
    std::function<void()> cancelDialog = [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        ++fileDialogs;
        dialog->reject();
      } else {
        QTimer::singleShot(10, cancelDialog);
      }
    };
    if (c.key == form.Key(KeyRole::Load)) QTimer::singleShot(0, cancelDialog);
    Choose(c.item);
    QObject::disconnect(counting);
    EXPECT_EQ(clicks, 1) << c.what;
    EXPECT_FALSE(Menu()->isVisible()) << c.what;
    c.check();
  }
}

// Plain look is ticked while the plain look shows, whichever way it came.
TEST_F(CalculatorMenuTest, PlainLookIsTickedWhilePlain) {
  form.ShowCalculatorMenu();
  EXPECT_TRUE(MenuShown());
  EXPECT_FALSE(Menu()->PlainLook->isChecked());
  CloseMenu();
  form.Key(KeyRole::Picture)->click();
  form.ShowCalculatorMenu();
  EXPECT_TRUE(MenuShown());
  EXPECT_TRUE(Menu()->PlainLook->isChecked());
  CloseMenu();
}

// Copy puts the main display's text on the clipboard, a trailing point
// dropped; with no digit on the display it is greyed and copies nothing.
TEST_F(CalculatorMenuTest, CopyTakesTheDisplayAsShown) {
  struct Case {
    std::vector<int32_t> keys;  // from all clear
    const char* copied;         // nullptr: nothing to copy
  };
  const Case cases[] = {
      {{55, 55, 55}, "777"},       {{49, 50, 190}, "12"}, {{49, 111, 56, 13}, "0.125"},
      {{49, 190, 53, 32}, "-1.5"}, {{190}, nullptr},      {{53, 32, 8}, nullptr},  // "-"
  };
  for (const Case& c : cases) {
    Press({65});
    for (int32_t code : c.keys) form.HandleKey(code);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    form.ShowCalculatorMenu();
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(Menu()->Copy->isEnabled(), c.copied != nullptr) << Main();
    CloseMenu();
    form.MenuCopyClick(&form);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied ? c.copied : "before") << Main();
  }
  // Through the menu itself, with the number in exponent form.
  form.Engine().State().Memory = 1e20;
  Press({82});
  ASSERT_EQ(Main(), "1E20");
  Choose(Menu()->Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "1E20");
}

TEST_F(CalculatorMenuTest, CopyIsAnnounced) {
  PretendScreenReaderListens(true);
  AnnouncementsHeard announcements;
  Press({52, 50, 190});
  Settle();
  announcements.Heard.clear();
  form.MenuCopyClick(&form);
  Settle();
  PretendScreenReaderListens(false);
  EXPECT_EQ(announcements.Heard, std::vector<std::string>{"Copied 42"});
}

// Paste (the menu, Ctrl+V) enters the clipboard's one number; anything else
// changes nothing and greys the item.
TEST_F(CalculatorMenuTest, PasteTakesOneNumberOnly) {
  struct Case {
    const char* clipboard;
    const char* main;  // after "2 +" and the paste; "2" when refused
  };
  const Case cases[] = {
      {"1,234.5", "1234.5"},
      {" \uFF14\uFF12\n", "42"},
      {"\u22127", "-7"},
      {"1e-3", "0.001"},
      {"1,5", "2"},
      {"abc", "2"},
      {"", "2"},
      {"1e400", "2"},
  };
  for (const Case& c : cases) {
    Press({65, 50, 107});
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    form.ShowCalculatorMenu();
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(Menu()->Paste->isEnabled(), std::string(c.main) != "2") << c.clipboard;
    CloseMenu();
    const CalcState before = form.Engine().State();
    Key(&form, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Main(), c.main) << c.clipboard;
    if (std::string(c.main) == "2") {
      EXPECT_EQ(form.Engine().State().NewNumber, before.NewNumber) << c.clipboard;
    }
  }
  // A pasted number is the operand; the menu's Paste does the same as Ctrl+V.
  Press({65, 50, 107});
  QGuiApplication::clipboard()->setText(QStringLiteral("40"));
  Choose(Menu()->Paste);
  EXPECT_EQ(Main(), "40");
  form.HandleKey(13);
  EXPECT_EQ(Main(), "42");
  // V alone is no paste, and Ctrl+V is no digit: it does nothing but paste.
  Press({65});
  Key(&form, Qt::Key_V);
  EXPECT_EQ(Main(), "0");
}
