/*
 * Picks one of two fixed text sets by locale and fills the menu from it once, in the constructor,
 * so a later change of the default locale leaves an existing menu's texts as they are.
 */
#include "ui/window/calculator_menu.h"

#include <QAction>

#include "ui/desktop/language.h"

// clang-format off
CalculatorMenuTextSet CalculatorMenuTexts(const QLocale& locale) {
  if (MenusInJapanese(locale)) {
    // Filled by position: the members are all QStrings, so two swapped entries would still compile
    // and mislabel items. The mnemonic letters are the same as in the English set.
    return {QString::fromUtf8("コピー(&C)"),           QString::fromUtf8("貼り付け(&P)"), QStringLiteral("Ctrl+V"),
            QString::fromUtf8("画像を読み込む(&L)..."), QString::fromUtf8("既定の画像(&D)"),
            QString::fromUtf8("シンプル表示(&N)"),      QString::fromUtf8("キーの色(&K)..."),
            QString::fromUtf8("ヘルプ(&H)")};
  }
  return {QStringLiteral("&Copy"),                  QStringLiteral("&Paste"),           QStringLiteral("Ctrl+V"),
          QStringLiteral("&Load picture..."), QStringLiteral("&Default picture"),
          QStringLiteral("Plai&n look"),            QStringLiteral("&Key colour..."),
          QStringLiteral("&Help")};
}
// clang-format on

CalculatorContextMenu::CalculatorContextMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("CalculatorMenu"));
  const CalculatorMenuTextSet texts = CalculatorMenuTexts(QLocale());
  // The menu owns the actions that addAction creates; the members only point at them.
  Copy = addAction(texts.Copy);
  // After a tab, the text is drawn as the item's shortcut; the key itself is
  // the window's, which has the calculator see it first.
  Paste = addAction(texts.Paste + QLatin1Char('\t') + texts.PasteShortcut);
  addSeparator();
  LoadPicture = addAction(texts.LoadPicture);
  DefaultPicture = addAction(texts.DefaultPicture);
  PlainLook = addAction(texts.PlainLook);
  // Qt flips the check mark itself when the item is chosen, before triggered() is emitted.
  PlainLook->setCheckable(true);
  KeyColor = addAction(texts.KeyColor);
  addSeparator();
  Help = addAction(texts.Help);
}
