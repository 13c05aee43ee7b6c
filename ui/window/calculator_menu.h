// The calculator's own menu, opened on the client area: Copy and Paste,
// then the LOAD, DEFAULT, BK, COL and ? keys by name, in the language of the
// window menu. CalculatorWindow connects the items to its handlers.
#pragma once

#include <QLocale>
#include <QMenu>
#include <QString>

struct CalculatorMenuTextSet {
  QString Copy, Paste, PasteShortcut, LoadPicture, DefaultPicture, PlainLook, KeyColor, Help;
};
CalculatorMenuTextSet CalculatorMenuTexts(const QLocale& locale);

class CalculatorContextMenu : public QMenu {
 public:
  // Texts for the locale of the program (QLocale()).
  explicit CalculatorContextMenu(QWidget* parent);

  QAction *Copy = nullptr, *Paste = nullptr, *LoadPicture = nullptr, *DefaultPicture = nullptr,
          *PlainLook = nullptr, *KeyColor = nullptr, *Help = nullptr;
};
