// How a screen reader reads the displays' words: through the text
// interface, live, where each character lies on the screen. (Their change
// events need a live accessibility bus: system.accessibility checks them.)
#include <gtest/gtest.h>

#include <QAccessible>
#include <QString>

#include "ui/form5.h"

namespace {

TEST(ScreenReaderTest, TheTextInterfaceReadsTheDisplayLive) {
  TForm5 form;
  QAccessibleInterface* main = QAccessible::queryAccessibleInterface(form.Label1);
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

  // Right-aligned: the characters lie left to right, ending at the label's right edge.
  form.show();
  const QRect first = text->characterRect(0), lastChar = text->characterRect(2);
  EXPECT_LT(first.left(), lastChar.left());
  EXPECT_LE(lastChar.right(), form.Label1->mapToGlobal(form.Label1->rect().topRight()).x());
  EXPECT_EQ(text->offsetAtPoint(lastChar.center()), 2);
}

}  // namespace
