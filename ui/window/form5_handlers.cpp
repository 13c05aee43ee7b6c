// The window's handlers that belong to the appearance modes and the
// background picture. FormKeyDown and SpeedButtonGenealClick live in form5.cpp.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "ui/background/save_background.h"
#include "ui/report/error_box.h"
#include "ui/window/form5.h"
#include "ui/window/layout.h"

using layout::TKeyGroup;

// Drops are taken from the first show on, before the start-up picture is
// drawn, so a failing start-up picture still leaves the window a drop target.
void TForm5::FormShow(QObject*) {
  setAcceptDrops(true);
  if (const std::unique_ptr<TStartupPicture> picture = std::move(StartupPicture)) {
    picture->DrawInto(*Image1);
  } else {
    DrawStartupPicture(*Image1);
  }
}

void TForm5::FormDestroy(QObject*) { SaveBackgroundForNextStart(*Image1); }

// The chosen colour becomes KeyColor in either mode; in plain mode the keys
// show it until the next BK.
void TForm5::SpeedButtonColorClick(QObject*) {
  const std::optional<TColor> chosen =
      ExecuteColorDialog ? ExecuteColorDialog(ColorDialog1Color) : std::nullopt;
  if (!chosen) return;
  ColorDialog1Color = *chosen;
  KeyColor = *chosen;
  SetKeyColor(KeyColor);
}

void TForm5::SpeedButtonLoadClick(QObject*) {
  if (OpenPictureDialog1.Execute(this))
    DrawPictureFile(OpenPictureDialog1.FileName(), *Image1, Image2Picture);
}

void TForm5::SpeedButtonFavoriteClick(QObject*) { DrawBitmapFile(DefaultPicturePath()); }

// Between picture mode (flat keys in colour over the picture) and plain mode
// (raised keys with black captions on the button face). LOAD and DEFAULT
// stay flat in both.
void TForm5::SpeedButtonBKClick(QObject*) {
  const bool toPlain = PictureMode();
  for (TSpeedButton* key : KeysOf(TKeyGroup::kgMode)) key->SetFontColor(toPlain ? clBlack : clYellow);
  for (TSpeedButton* key : KeysOf(TKeyGroup::kgFile)) key->SetFontColor(toPlain ? clMenu : clRed);
  Label2->SetFontColor(toPlain ? clBlack : clWhite);
  SetKeyColor(toPlain ? clBlack : KeyColor);
  Image1->setVisible(!toPlain);
  for (TKeyGroup group : {TKeyGroup::kgCalculator, TKeyGroup::kgMode}) {
    for (TSpeedButton* key : KeysOf(group)) key->SetFlat(!key->Flat());
  }
}

// Only the first file of a drop is taken. The drop is finished before the
// drawing, so a picture that fails to draw still ends the drag.
void TForm5::WMDropFiles(QDropEvent& event) {
  event.acceptProposedAction();
  if (const std::optional<QString> path = FirstDroppedPath(*event.mimeData()))
    DrawPictureFile(*path, *Image1, Image2Picture);
}

void TForm5::DrawBitmapFile(const QString& path) { ::DrawBitmapFile(path, *Image1); }

// The 24 calculator keys.
void TForm5::SetKeyColor(TColor color) {
  for (TSpeedButton* key : KeysOf(TKeyGroup::kgCalculator)) key->SetFontColor(color);
}

// Drops arrive only once acceptDrops is set; every drop of files goes to WMDropFiles.
void TForm5::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm5::dropEvent(QDropEvent* event) {
  RunReporting([&] { WMDropFiles(*event); });
}
