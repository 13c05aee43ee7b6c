// The window's handlers that belong to the appearance modes and the
// background picture. FormKeyDown and SpeedButtonGenealClick live in form5.cpp.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "ui/form5.h"

void TForm5::FormCreate(QObject*) {}

void TForm5::FormShow(QObject*) {}

void TForm5::FormDestroy(QObject*) {}

void TForm5::SpeedButtonColorClick(QObject*) {}

void TForm5::SpeedButtonLoadClick(QObject*) {}

void TForm5::SpeedButtonFavoriteClick(QObject*) {}

void TForm5::SpeedButtonBKClick(QObject*) {}

void TForm5::WMDropFiles(QDropEvent&) {}

// The 24 calculator keys, in the order SetKeyColor visits them.
void TForm5::SetKeyColor(TColor color) {
  for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 25, 21, 22, 23, 24})
    SpeedButtonByNumber(number)->SetFontColor(color);
}

// Drops arrive only once acceptDrops is set; every drop of files goes to WMDropFiles.
void TForm5::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm5::dropEvent(QDropEvent* event) {
  WMDropFiles(*event);
  event->acceptProposedAction();
}
