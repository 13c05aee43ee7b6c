// The calculator's own menu, opened on the client area: Copy and Paste,
// then the LOAD, DEFAULT, BK, COL and ? keys by name, in the language of the
// program (its translation). CalculatorWindow connects the items to its handlers.
#pragma once

#include <QMenu>
#include <QString>

struct CalculatorMenuTextSet {
  QString Copy, Paste, PasteShortcut, LoadPicture, DefaultPicture, PlainLook, KeyColor, Help;
};
// In the program's language: the translation installed, English without one.
CalculatorMenuTextSet CalculatorMenuTexts();

class CalculatorContextMenu : public QMenu {
 public:
  explicit CalculatorContextMenu(QWidget* parent);

  QAction *Copy = nullptr, *Paste = nullptr, *LoadPicture = nullptr, *DefaultPicture = nullptr,
          *PlainLook = nullptr, *KeyColor = nullptr, *Help = nullptr;
};
