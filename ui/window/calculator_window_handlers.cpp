// The window's event handlers: Qt's events, the keys and the on-screen
// keys' clicks, the calls of the calculator core on its display, the
// appearance modes and the background picture. calculator_window.cpp builds the window.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <qdrawutil.h>

#include "core/key_codes.h"
#include "ui/accessibility/accessibility.h"
#include "ui/background/save_background.h"
#include "ui/desktop/x11_window.h"
#include "ui/keys/keymap.h"
#include "ui/report/error_box.h"
#include "ui/report/startup_timeline.h"
#include "ui/titlebar/title_strip.h"
#include "ui/window/calculator_window.h"
#include "ui/window/layout.h"

using layout::TKeyGroup;

namespace {

int32_t TagOf(const QObject* sender) {
  if (auto* key = qobject_cast<const TSpeedButton*>(sender)) return key->Tag;
  if (auto* button = dynamic_cast<const TButton*>(sender)) return button->Tag;
  return 0;
}

}  // namespace

void TForm5::HandleKey(int32_t code) {
  TCommandSpeech(*Label1, *Label2, *Label3, *Panel3, *Button1).Run([&] { engine_.HandleKey(code); });
}

void TForm5::EnterNumber(double value) {
  TCommandSpeech(*Label1, *Label2, *Label3, *Panel3, *Button1).Run([&] { engine_.EnterNumber(value); });
}

void TForm5::FormKeyDown(QObject*, const QKeyEvent& event) { HandleKey(VirtualKeyFromEvent(event)); }

void TForm5::SpeedButtonGenealClick(QObject* Sender) { HandleKey(TagOf(Sender)); }

void TForm5::SetMainText(std::string_view text) {
  main_text_.assign(text);
  Label1->SetCaption(QString::fromUtf8(text));
}

void TForm5::SetOperatorText(std::string_view text) { Label2->SetCaption(QString::fromUtf8(text)); }

void TForm5::SetMemoryText(std::string_view text) { Label3->SetCaption(QString::fromUtf8(text)); }

void TForm5::ToggleHelpPanel() {
  if (!HelpPanelShown()) {
    Panel3->show();
    return;
  }
  // OK loses the focus to the window itself, so the keys drive the calculator again.
  if (QWidget* focused = focusWidget(); focused && Panel3->isAncestorOf(focused)) focused->clearFocus();
  Panel3->hide();
}

// Tab, Enter and the like are dialog keys: they act on the controls before
// they could reach FormKeyDown. Alt combinations skip them.
bool TForm5::DialogKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if (modifiers & Qt::AltModifier) return false;
  switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (modifiers & Qt::ControlModifier) return false;
      focusNextPrevChild(event.key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The default button takes Enter while it could take the focus.
      if (modifiers != Qt::NoModifier || !HelpPanelShown() || !Button1->isEnabled()) return false;
      Button1->click();
      return true;
    default: return false;
  }
}

bool TForm5::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && DialogKey(*static_cast<QKeyEvent*>(event))) return true;
  // The desktop's theme changed while the program runs.
  if (event->type() == QEvent::ApplicationPaletteChange) ApplyThemeColors();
  if (event->type() == QEvent::WindowStateChange) KeepOwnShape();
  return QWidget::event(event);
}

// The window has one size. A manager refuses to maximise it (its size hints
// say so), but makes it fullscreen on anyone's request (a shortcut, a task
// bar): that is taken back at once.
void TForm5::KeepOwnShape() {
  static constexpr Qt::WindowStates kForced = Qt::WindowFullScreen | Qt::WindowMaximized;
  if (!(windowState() & kForced)) return;
  if (x11::LeaveFullScreenAndMaximized(*this)) return;
  QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~kForced); });
}

void TForm5::keyPressEvent(QKeyEvent* event) {
  RunReporting([&] { FormKeyDown(this, *event); });
  QWidget::keyPressEvent(event);
  // The calculator has had the key (none of these has a command there); then
  // the window's own keys act, as a desktop's would: the Menu key and
  // Shift+F10 open the calculator's menu, Ctrl+V pastes, Alt+Space opens the
  // window menu, Alt+F4 closes. (Where the window manager binds the Alt
  // keys, they never get here.) By the physical key, as the calculator's.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (event->isAutoRepeat()) return;
  const int32_t code = VirtualKeyFromEvent(*event);
  if (code == vk::kApps || (code == vk::Function(10) && modifiers == Qt::ShiftModifier)) ShowCalculatorMenu();
  if (code == vk::Letter('V') && modifiers == Qt::ControlModifier)
    RunReporting([&] { MenuPasteClick(this); });
  if (modifiers != Qt::AltModifier) return;
  if (event->key() == Qt::Key_Space) RxGradientCaption1->ShowWindowMenu();
  if (event->key() == Qt::Key_F4) QTimer::singleShot(0, this, &QWidget::close);
}

// The only tab stop is OK, and only while the help panel shows it.
bool TForm5::focusNextPrevChild(bool next) {
  if (HelpPanelShown() && Button1->isEnabled())
    Button1->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

// The thin fixed frame of the window: a raised 3D edge in the desktop's
// colours. Everything inside is covered by the title bar and Client, or is
// the window's own button-face colour where no picture is drawn.
void TForm5::paintEvent(QPaintEvent*) {
#ifdef RUMOKA_STARTUP_TIMELINE
  static bool first = true;
  if (first) {
    first = false;
    StartupMark("first paint begins");
    // Runs once the children are painted and the frame is flushed.
    QTimer::singleShot(0, [] { StartupMark("first frame flushed"); });
  }
#endif
  QPainter painter(this);
  qDrawWinPanel(&painter, rect(), palette(), /*sunken=*/false);
}

void TForm5::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (first_show_done_) return;
  first_show_done_ = true;
  // The window is centred after the restore and FormShow, even when either fails.
  struct CentreUnlessPlaced {
    TForm5& form;
    ~CentreUnlessPlaced() {
      if (!form.PlacementApplied) form.CenterOnScreen();
    }
  } centre{*this};
  if (RestorePlacementHook) RestorePlacementHook();
  StartupMark("placement");
  RunReporting([this] { FormShow(this); });
  StartupMark("start-up picture");
}

void TForm5::closeEvent(QCloseEvent* event) {
  event->accept();
  if (SaveOnCloseHook) SaveOnCloseHook();
}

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

std::optional<TColor> TForm5::RunColorDialog(TColor initial) {
  if (!ColorDialog1) ColorDialog1 = MakeColorDialog(this);
  return PickColor(*ColorDialog1, initial);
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
