#include "ui/window/calculator_menu.h"

#include <QAction>
#include <QCoreApplication>

CalculatorMenuTextSet CalculatorMenuTexts() {
  return {QCoreApplication::translate("CalculatorMenu", "&Copy"),
          QCoreApplication::translate("CalculatorMenu", "&Paste"),
          QStringLiteral("Ctrl+V"),
          QCoreApplication::translate("CalculatorMenu", "&Load picture..."),
          QCoreApplication::translate("CalculatorMenu", "&Default picture"),
          QCoreApplication::translate("CalculatorMenu", "Plai&n look"),
          QCoreApplication::translate("CalculatorMenu", "&Key colour..."),
          QCoreApplication::translate("CalculatorMenu", "&Help")};
}

CalculatorContextMenu::CalculatorContextMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("CalculatorMenu"));
  const CalculatorMenuTextSet texts = CalculatorMenuTexts();
  Copy = addAction(texts.Copy);
  // After a tab, the text is drawn as the item's shortcut; the key itself is
  // the window's, which has the calculator see it first.
  Paste = addAction(texts.Paste + QLatin1Char('\t') + texts.PasteShortcut);
  addSeparator();
  LoadPicture = addAction(texts.LoadPicture);
  DefaultPicture = addAction(texts.DefaultPicture);
  PlainLook = addAction(texts.PlainLook);
  PlainLook->setCheckable(true);
  KeyColor = addAction(texts.KeyColor);
  addSeparator();
  Help = addAction(texts.Help);
}
