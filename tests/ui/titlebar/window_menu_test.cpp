// The title strip's window menu: its texts, how it opens, and what its items
// do to the window, by mouse and by keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <functional>
#include <memory>

#include "program_translation.h"
#include "ui/titlebar/title_strip.h"
#include "ui/window/calculator_window.h"
#include "wait_for.h"

namespace {

// Runs several rounds because handling one event can post others. It waits for no condition, which
// suits checks that something did not happen; where a result is expected but may come late, the
// tests use WaitFor.
void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Sends the event straight to target, with `at` in its coordinates, even if the point lies outside
// it. The real pointer doesn't move. The buttons state is the one after the event, as Qt defines
// it: a press includes its own button, a release leaves none held.
void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  const QPointF global = target->mapToGlobal(QPointF(at));
  QMouseEvent event(type, QPointF(at), QPointF(at), global, button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Sends press and release straight to target, whether or not it has the focus. The release follows
// even when the press has just closed the target, so the target must outlive both. `text` is what
// the key would type, and has to be passed where the receiver reads text and not the key code.
void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

// A window that records its closes.
class ClosingWindow : public QWidget {
 public:
  // A count shows what visibility can't: a gesture that closed the window twice would give 2.
  int Closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++Closes;
    // The base class accepts the event, so the window really hides and tests can check isVisible()
    // as well.
    QWidget::closeEvent(event);
  }
};

class WindowMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.setWindowTitle(QStringLiteral("るもか電卓"));
    form_.resize(382, 320);
    caption_->setGeometry(1, 1, 380, caption_->height());
    form_.show();
    // windowHandle() is null until the window has been created natively, so show() has to come
    // first. A failed ASSERT here in SetUp makes GoogleTest skip the test body.
    ASSERT_TRUE(WaitFor([&] { return form_.windowHandle()->isExposed(); }));
  }
  QMenu* Menu() const { return caption_->WindowMenu(); }
  QPoint OnIcon() const { return caption_->IconRect().center(); }
  // The middle of the strip, x = 190 at its width of 380, in the strip's own coordinates as Mouse
  // expects them.
  QPoint OnText() const { return {caption_->width() / 2, caption_->height() / 2}; }

  ClosingWindow form_;
  TitleStrip* caption_ = new TitleStrip(form_);
};

}  // namespace

// The translation the build made for the locale: Japanese has one, the
// others fall back to the English texts.
TEST(WindowMenuTexts, FollowTheProgramsTranslation) {
  struct Case {
    QLocale locale;
    WindowMenuTextSet expected;
  };
  const WindowMenuTextSet english{"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "&Close", "Alt+F4"};
  const Case cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), english},
      {QLocale(QLocale::German, QLocale::Germany), english},
      {QLocale::c(), english},
      {QLocale(QLocale::Japanese, QLocale::Japan),
       {QString::fromUtf8("元のサイズに戻す(&R)"), QString::fromUtf8("移動(&M)"),
        QString::fromUtf8("サイズ変更(&S)"), QString::fromUtf8("最小化(&N)"), QString::fromUtf8("最大化(&X)"),
        QString::fromUtf8("閉じる(&C)"), "Alt+F4"}},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so it is gone before the next locale's is made. The texts
    // must be fetched while it exists.
    const ProgramTranslationScope translation(c.locale);
    const WindowMenuTextSet texts = WindowMenuTexts();
    const QString name = c.locale.name();
    EXPECT_EQ(texts.Restore, c.expected.Restore) << name.toStdString();
    EXPECT_EQ(texts.Move, c.expected.Move) << name.toStdString();
    EXPECT_EQ(texts.Size, c.expected.Size) << name.toStdString();
    EXPECT_EQ(texts.Minimize, c.expected.Minimize) << name.toStdString();
    EXPECT_EQ(texts.Maximize, c.expected.Maximize) << name.toStdString();
    EXPECT_EQ(texts.Close, c.expected.Close) << name.toStdString();
    EXPECT_EQ(texts.CloseShortcut, c.expected.CloseShortcut) << name.toStdString();
  }
}

TEST_F(WindowMenuTest, ItemsInOrderOnlyMoveMinimiseAndCloseEnabled) {
  const QList<QAction*> actions = Menu()->actions();
  ASSERT_EQ(actions.size(), 7);
  // The separator has no accessor, so the list's own entry stands at index 5 and the isSeparator()
  // check below is what tests it.
  const QList<QAction*> expected{caption_->RestoreAction(),  caption_->MoveAction(),
                                 caption_->SizeAction(),     caption_->MinimizeAction(),
                                 caption_->MaximizeAction(), actions[5],
                                 caption_->CloseAction()};
  EXPECT_EQ(actions, expected);
  EXPECT_TRUE(actions[5]->isSeparator());
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    const bool enabled = action == caption_->MoveAction() || action == caption_->MinimizeAction() ||
                         action == caption_->CloseAction();
    EXPECT_EQ(action->isEnabled(), enabled) << action->text().toStdString();
  }
  // QMenu shows what follows a tab in its shortcut column without binding any key, so the hint can
  // be there while shortcut() stays empty.
  EXPECT_TRUE(caption_->CloseAction()->text().endsWith(QStringLiteral("\tAlt+F4")));
  // Nothing in the menu takes the calculator's keys away as a shortcut.
  for (QAction* action : actions) EXPECT_TRUE(action->shortcut().isEmpty());
}

TEST_F(WindowMenuTest, OpensFromIconAndRightClickAndClosesOnEscape) {
  struct Case {
    const char* what;
    QPoint at;
    Qt::MouseButton button;
    bool opens;
  };
  const Case cases[] = {
      {"left click on the icon", OnIcon(), Qt::LeftButton, true},
      {"right click on the text", OnText(), Qt::RightButton, true},
      {"right click on the icon", OnIcon(), Qt::RightButton, true},
      {"left click on the text", OnText(), Qt::LeftButton, false},
  };
  for (const Case& c : cases) {
    Mouse(caption_, QEvent::MouseButtonPress, c.at, c.button);
    Mouse(caption_, QEvent::MouseButtonRelease, c.at, c.button);
    Settle();
    EXPECT_EQ(Menu()->isVisible(), c.opens) << c.what;
    // Escape is sent only to an open menu. Closing it here lets the next case start from a closed
    // one, so that a menu left open can't pass for one that case opened.
    if (Menu()->isVisible()) {
      Key(Menu(), Qt::Key_Escape);
      Settle();
      EXPECT_FALSE(Menu()->isVisible()) << c.what;
    }
    EXPECT_EQ(form_.Closes, 0) << c.what;
  }
}

TEST_F(WindowMenuTest, KeyboardChoosesItems) {
  // Up from nothing chosen wraps to the last item, Close.
  caption_->ShowWindowMenu();
  Settle();
  ASSERT_TRUE(Menu()->isVisible());
  Key(Menu(), Qt::Key_Up);
  EXPECT_EQ(Menu()->activeAction(), caption_->CloseAction());
  // Going up from Close passes the separator and the disabled Maximize, and lands on Minimize.
  Key(Menu(), Qt::Key_Up);
  EXPECT_EQ(Menu()->activeAction(), caption_->MinimizeAction()) << "disabled items are skipped";
  Key(Menu(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return bool(form_.windowState() & Qt::WindowMinimized); }));
  EXPECT_FALSE(Menu()->isVisible());
  EXPECT_EQ(form_.Closes, 0);

  // Brings the window back from the minimized state before the second half opens the menu again.
  form_.showNormal();
  caption_->ShowWindowMenu();
  Settle();
  // QMenu matches mnemonics against the typed text, so the "c" is needed besides the key code. It
  // works in either language, as both the English and the Japanese text of Close mark C.
  Key(Menu(), Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));  // the mnemonic
  ASSERT_TRUE(WaitFor([&] { return form_.Closes == 1; }));
  EXPECT_FALSE(form_.isVisible());
}

TEST_F(WindowMenuTest, MouseChoosesClose) {
  // As a real click, with the pointer where it presses: Qt 6.8's menu
  // takes a press for none unless the pointer moved since the menu opened
  // (as the window system tells), and closes without choosing.
  QCursor::setPos(caption_->mapToGlobal(OnText()));
  // Lets the pointer's move to the strip be handled before the menu opens, so that it isn't taken
  // for a move made afterwards.
  Settle();
  Mouse(caption_, QEvent::MouseButtonPress, OnText(), Qt::RightButton);
  Settle();
  ASSERT_TRUE(Menu()->isVisible());
  // In the menu's coordinates, so it can go to Mouse as it is but must be mapped to global ones
  // for the pointer.
  const QPoint at = Menu()->actionGeometry(caption_->CloseAction()).center();
  QCursor::setPos(Menu()->mapToGlobal(at));
  // Mouse sends no move, so Close can become the active item only through the real pointer's move.
  // Waiting for that shows that the menu has seen it before the press comes.
  ASSERT_TRUE(WaitFor([&] { return Menu()->activeAction() == caption_->CloseAction(); }));
  Mouse(Menu(), QEvent::MouseButtonPress, at, Qt::LeftButton);
  Mouse(Menu(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return form_.Closes == 1; }));
}

TEST_F(WindowMenuTest, DoubleClickOnTheIconCloses) {
  // The first click opens the menu; the second lands on the icon outside it.
  Mouse(caption_, QEvent::MouseButtonPress, OnIcon(), Qt::LeftButton);
  Mouse(caption_, QEvent::MouseButtonRelease, OnIcon(), Qt::LeftButton);
  Settle();
  ASSERT_TRUE(Menu()->isVisible());
  // An open popup receives the mouse presses of the whole application, so the second click goes to
  // the menu, with the icon's position expressed in the menu's coordinates.
  const QPoint second = Menu()->mapFromGlobal(caption_->mapToGlobal(OnIcon()));
  // If the menu covered the icon, the press would land on an item and the test would prove nothing
  // about double-clicks.
  ASSERT_FALSE(Menu()->rect().contains(second));
  Mouse(Menu(), QEvent::MouseButtonPress, second, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return form_.Closes == 1; }));
  EXPECT_FALSE(Menu()->isVisible());

  // Where the platform reports the double-click to the strip itself.
  form_.show();
  Mouse(caption_, QEvent::MouseButtonDblClick, OnIcon(), Qt::LeftButton);
  // The first half left the count at 1, so this is one more close. There is no wait: the strip has
  // to close the window while it handles the event.
  EXPECT_EQ(form_.Closes, 2);
  // A double-click on the text is no close.
  form_.show();
  Mouse(caption_, QEvent::MouseButtonDblClick, OnText(), Qt::LeftButton);
  EXPECT_EQ(form_.Closes, 2);
}

// In the main window: Alt+Space opens the menu after the calculator has had
// the key, the calculator's keys work on once it is gone, and Close through
// the menu saves like any close.
TEST(WindowMenuInWindow, AltSpaceOpensTheMenuAndCloseSaves) {
  CalculatorWindow form;
  int saves = 0;
  // Counts the saves made on closing, so the test can require exactly one at the end.
  form.SaveOnCloseHook = [&] { ++saves; };
  form.show();
  ASSERT_TRUE(WaitFor([&] { return form.windowHandle()->isExposed(); }));
  QMenu* menu = form.TitleBar->WindowMenu();

  // The display tells which keys arrived: 1 gives "1", Alt+Space makes it "-1", Alt+2 appends to
  // "-12", and plain Space changes the sign back to "12". A key lost to the menu, or handled
  // twice, would break the chain.
  Key(&form, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
  Key(&form, Qt::Key_Space, Qt::AltModifier, QStringLiteral(" "));
  Settle();
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(form.GetMainText(), "-1") << "Alt+Space reaches the calculator as Space (change of sign) first";
  Key(menu, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(menu->isVisible());
  Key(&form, Qt::Key_2, Qt::AltModifier, QStringLiteral("2"));
  EXPECT_EQ(form.GetMainText(), "-12") << "Alt with a digit still types the digit";
  Key(&form, Qt::Key_Space);
  Settle();
  EXPECT_EQ(form.GetMainText(), "12");
  EXPECT_FALSE(menu->isVisible()) << "Space alone opens nothing";
  EXPECT_TRUE(form.isVisible());

  form.TitleBar->ShowWindowMenu();
  Settle();
  // Triggers the action while the menu is open, without depending on pointer or keyboard handling,
  // which the fixture's tests cover.
  form.TitleBar->CloseAction()->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form.isVisible(); }));
  EXPECT_EQ(saves, 1);
}

TEST(WindowMenuInWindow, AltF4Closes) {
  CalculatorWindow form;
  int saves = 0;
  form.SaveOnCloseHook = [&] { ++saves; };
  form.show();
  ASSERT_TRUE(WaitFor([&] { return form.windowHandle()->isExposed(); }));
  Key(&form, Qt::Key_F4);
  Settle();
  EXPECT_TRUE(form.isVisible()) << "F4 alone is a calculator key";
  // The key goes straight to the widget, so the window manager, which often handles Alt+F4 itself,
  // has no part in it: the window must close by its own key handling, and save once as it does.
  Key(&form, Qt::Key_F4, Qt::AltModifier);
  ASSERT_TRUE(WaitFor([&] { return !form.isVisible(); }));
  EXPECT_EQ(saves, 1);
}
