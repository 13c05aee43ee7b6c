// What a screen reader hears: the main display holds its focus while the
// window takes the keys, reads its number through the text interface, and
// every command's change is announced (an announcement event, or a
// notification that shows where Qt has no such events).
// The offscreen platform has no accessibility bus, so the tests pretend a
// screen reader listens and watch what is announced; system.orca
// checks what the real screen reader makes of it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWindow>
#include <memory>
#include <vector>

#include "announcements_heard.h"
#include "ui/accessibility/accessibility.h"
#include "ui/window/calculator_window.h"
#include "wait_for.h"

namespace {

class ScreenReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PretendScreenReaderListens(true);
    notes = std::make_unique<AnnouncementsHeard>();
    form = std::make_unique<CalculatorWindow>();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == form.get(); }));
    Announced();
  }
  void TearDown() override {
    form.reset();
    notes.reset();
    PretendScreenReaderListens(false);
  }

  // The texts announced since the last call.
  std::vector<std::string> Announced() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    std::vector<std::string> texts = std::move(notes->Heard);
    notes->Clear();
    return texts;
  }

  void Keys(std::initializer_list<int32_t> codes) {
    for (int32_t code : codes) form->HandleKey(code);
  }

  std::unique_ptr<AnnouncementsHeard> notes;
  std::unique_ptr<CalculatorWindow> form;
};

struct AnnounceCase {
  const char* What;
  std::vector<int32_t> Before;  // typed first, heard or not
  std::vector<int32_t> Command;
  std::vector<std::string> Heard;
};

TEST_F(ScreenReaderTest, EveryCommandThatChangesADisplayIsHeard) {
  // clang-format off
  const AnnounceCase cases[] = {
      {"first digit", {}, {'7'}, {"7"}},
      {"digits as entered", {'1'}, {'2'}, {"12"}},
      {"point: said, since speech would drop it", {'1'}, {190}, {"1 point"}},
      {"operator: the running result", {'7'}, {186}, {"7"}},
      {"running result after a second operator", {'7', 186, '6'}, {107}, {"42"}},
      {"equals", {'7', 186, '6'}, {13}, {"42"}},
      {"backspace: what is left", {'1', '2'}, {8}, {"1"}},
      {"backspace of the last digit: zero, never a blank", {'5'}, {8}, {"0"}},
      {"clear entry", {'1', '2'}, {'C'}, {"0"}},
      {"clear entry after an operator: the running result", {'1', 107, '2'}, {'C'}, {"1"}},
      {"all clear", {'5'}, {'A'}, {"0"}},
      {"change of sign", {'5'}, {' '}, {"-5"}},
      {"memory add: the memory display", {'4', '2'}, {'P'}, {"Memory 42"}},
      {"memory recall", {'4', '2', 'P', 'A'}, {'R'}, {"42"}},
      {"nothing changed, nothing said", {}, {'A'}, {}},
  };
  // clang-format on
  for (const AnnounceCase& c : cases) {
    SCOPED_TRACE(c.What);
    for (int32_t code : c.Before) form->HandleKey(code);
    Announced();
    for (int32_t code : c.Command) form->HandleKey(code);
    EXPECT_EQ(Announced(), c.Heard);
    Keys({'A', 'D'});  // all clear, memory clear
  }
}

// Each release tests the way its Qt announces by.
#if RUMOKA_ANNOUNCEMENT_EVENTS
TEST_F(ScreenReaderTest, AnnouncementsAreQtsOwnEventsFromTheWindow) {
  Keys({'7', '8'});
  EXPECT_EQ(notes->Events, (std::vector<QObject*>{form.get(), form.get()}));
  // Nothing of the status bar's way is built: Orca 48 would say "notification".
  EXPECT_TRUE(notes->Shown.empty());
  EXPECT_EQ(Announced(), (std::vector<std::string>{"7", "78"}));
  EXPECT_EQ(form->findChild<QWidget*>("Announcer"), nullptr);
}
#else
TEST_F(ScreenReaderTest, AnnouncementsComeFromANotificationInAStatusBarNeverDrawn) {
  Keys({'7'});
  ASSERT_EQ(notes->Shown.size(), 1U);
  QWidget* note = notes->Shown[0];
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(note);
  EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "7");
  // Orca leaves out the word "notification" only inside a status bar.
  ASSERT_NE(iface->parent(), nullptr);
  EXPECT_EQ(iface->parent()->role(), QAccessible::StatusBar);
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(note->size().isEmpty());
  EXPECT_TRUE(note->parentWidget()->size().isEmpty());
  EXPECT_EQ(note->parentWidget()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(note->focusPolicy(), Qt::NoFocus);
  // The same notification serves the next announcements, shown anew each time.
  Announced();
  Keys({'8', '9'});
  EXPECT_EQ(notes->Shown, (std::vector<QWidget*>{note, note}));
  EXPECT_EQ(Announced(), (std::vector<std::string>{"78", "789"}));
}
#endif

TEST_F(ScreenReaderTest, NothingIsAnnouncedWhileNoScreenReaderListens) {
  PretendScreenReaderListens(false);
  Keys({'7', 'P'});
  EXPECT_TRUE(Announced().empty());
  EXPECT_EQ(form->findChild<QWidget*>("Announcer"), nullptr) << "nothing is built for no one";
}

TEST_F(ScreenReaderTest, TheHelpPanelIsReadAsItShowsAndTheDisplayAsItHides) {
  Keys({'4', '2'});
  Announced();
  Keys({'H'});
  const std::vector<std::string> shown = Announced();
  ASSERT_EQ(shown.size(), 1U);
  // Its lines row by row: each key's name with its keyboard keys, then OK.
  EXPECT_EQ(shown[0].rfind("Help. C : <C>, <PAGE UP>, <HOME>. AC : <A>, <PAGE DOWN>, <END>. ", 0), 0U)
      << shown[0];
  EXPECT_EQ(shown[0].substr(shown[0].size() - 9), "OK button");
  // The keyboard focus stays with the window, and so does the display's.
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(HasScreenReaderFocus(form->MainDisplay));
  // Digits typed meanwhile reach the calculator, and are heard.
  Keys({'3'});
  EXPECT_EQ(Announced(), std::vector<std::string>{"423"});
  Keys({'H'});
  EXPECT_EQ(Announced(), std::vector<std::string>{"Main display 423"});
}

TEST_F(ScreenReaderTest, TheDisplayHoldsTheFocusWheneverTheWindowTakesTheKeys) {
  QAccessibleInterface* display = QAccessible::queryAccessibleInterface(form->MainDisplay);
  ASSERT_NE(display, nullptr);
  // A read-only text field: read by name and text, its changes not taken for typing.
  EXPECT_EQ(display->role(), QAccessible::EditableText);
  EXPECT_TRUE(display->state().readOnly);
  EXPECT_TRUE(display->state().focusable);
  EXPECT_TRUE(display->state().focused);
  EXPECT_TRUE(HasScreenReaderFocus(form->MainDisplay));
  // The keyboard focus is untouched: no control has it, the window takes the keys.
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(form->MainDisplay->focusPolicy(), Qt::NoFocus);

  // OK takes the focus with Tab while the panel shows; the display gives it up.
  Keys({'H'});
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &tab);
  ASSERT_TRUE(form->HelpOkButton->hasFocus());
  EXPECT_FALSE(display->state().focused);
  EXPECT_FALSE(HasScreenReaderFocus(form->MainDisplay));
  Announced();
  // OK hides the panel: the focus goes back to the window, and so the display.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form->HelpOkButton, &enter);
  ASSERT_TRUE(form->HelpPanel->isHidden());
  EXPECT_TRUE(display->state().focused);
  EXPECT_TRUE(Announced().empty()) << "the focus coming back reads the display";

  // Another window active: the display does not claim the focus.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &other; }));
  EXPECT_FALSE(display->state().focused);
  form->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == form.get(); }));
  EXPECT_TRUE(display->state().focused);
}

TEST_F(ScreenReaderTest, NoInputMethodEverTakesTheKeys) {
  // With the window taking the keys itself, it is what input methods ask.
  EXPECT_EQ(QGuiApplication::focusObject(), form.get());
  EXPECT_FALSE(form->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_FALSE(form->inputMethodQuery(Qt::ImEnabled).toBool());
  EXPECT_FALSE(form->MainDisplay->testAttribute(Qt::WA_InputMethodEnabled));
  // A key that an input method would compose still reaches the calculator as a key.
  QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  QApplication::sendEvent(QGuiApplication::focusObject(), &seven);
  EXPECT_EQ(form->GetMainText(), "7");
}

TEST(ScreenReaderTextTest, APanelIsReadRowByRowAndIndentedRowsGoOnTheSentence) {
  QWidget panel;
  auto line = [&](const char* caption, int left, int top) {
    auto* label = new TextLabel(&panel);
    label->SetCaption(QString::fromUtf8(caption));
    label->move(left, top);
  };
  // Added out of order, as the layout table has them.
  line("<C>, <HOME>", 136, 5);
  line("C :", 16, 5);
  line("Load from", 136, 165);
  line("LOAD:", 16, 165);
  line("(", 120, 160);
  line("BMP,JPG file", 144, 181);
  line("DEFAULT :", 16, 229);
  line("Loaded at opening.", 32, 245);
  line("AC :", 16, 21);
  line("<A>, <END> ", 136, 21);
  line("hidden", 16, 300);
  panel.findChildren<QWidget*>().back()->hide();  // the last line added
  EXPECT_EQ(ReadingText(&panel).toStdString(),
            "C : <C>, <HOME>. AC : <A>, <END>. LOAD: Load from BMP,JPG file. DEFAULT : Loaded at opening.");
}

TEST(ScreenReaderTextTest, TheTextInterfaceReadsTheDisplayLive) {
  CalculatorWindow form;
  QAccessibleInterface* main = QAccessible::queryAccessibleInterface(form.MainDisplay);
  ASSERT_NE(main, nullptr);
  QAccessibleTextInterface* text = main->textInterface();
  ASSERT_NE(text, nullptr) << "screen readers read a label's words through its text interface";
  EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), "0");
  for (int32_t code : {int32_t{'1'}, int32_t{190}, int32_t{'5'}}) form.HandleKey(code);
  EXPECT_EQ(text->characterCount(), 3);
  EXPECT_EQ(text->text(0, -1).toStdString(), "1.5");
  EXPECT_EQ(text->text(1, 3).toStdString(), ".5");
  // Out-of-range offsets read nothing rather than past the end.
  EXPECT_EQ(text->text(5, 9).toStdString(), "");
  EXPECT_TRUE(text->characterRect(3).isEmpty());

  // The line at the caret is the whole number, and it is one run of
  // attributes: Orca speaks a line run by run, and an empty run left it
  // nothing to say on coming to the display.
  int start = -1, end = -1;
  EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).toStdString(), "1.5");
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  text->attributes(1, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end).toStdString(), ".");

  // Right-aligned: the characters lie left to right, ending at the label's right edge.
  form.show();
  const QRect first = text->characterRect(0), lastChar = text->characterRect(2);
  EXPECT_LT(first.left(), lastChar.left());
  EXPECT_LE(lastChar.right(), form.MainDisplay->mapToGlobal(form.MainDisplay->rect().topRight()).x());
  EXPECT_EQ(text->offsetAtPoint(lastChar.center()), 2);
}

}  // namespace
