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
#include "ui/background/draw_picture.h"
#include "ui/background/dropped_path.h"
#include "ui/background/picture_paths.h"
#include "ui/background/save_background.h"
#include "ui/desktop/x11_window.h"
#include "ui/keys/keymap.h"
#include "ui/report/error_box.h"
#include "ui/report/startup_timeline.h"
#include "ui/titlebar/title_strip.h"
#include "ui/window/calculator_window.h"
#include "ui/window/layout.h"

using layout::KeyGroup;

namespace {

int32_t TagOf(const QObject* sender) {
  if (auto* key = qobject_cast<const KeyButton*>(sender)) return key->Tag;
  if (auto* button = dynamic_cast<const OkButton*>(sender)) return button->Tag;
  return 0;
}

}  // namespace

void CalculatorWindow::HandleKey(int32_t code) {
  CommandSpeech(*MainDisplay, *OperatorDisplay, *MemoryDisplay, *HelpPanel, *HelpOkButton).Run([&] {
    engine_.HandleKey(code);
  });
}

void CalculatorWindow::EnterNumber(double value) {
  CommandSpeech(*MainDisplay, *OperatorDisplay, *MemoryDisplay, *HelpPanel, *HelpOkButton).Run([&] {
    engine_.EnterNumber(value);
  });
}

void CalculatorWindow::WindowKeyDown(QObject*, const QKeyEvent& event) {
  HandleKey(VirtualKeyFromEvent(event));
}

void CalculatorWindow::CalculatorKeyClick(QObject* Sender) { HandleKey(TagOf(Sender)); }

void CalculatorWindow::SetMainText(std::string_view text) {
  main_text_.assign(text);
  MainDisplay->SetCaption(QString::fromUtf8(text));
}

void CalculatorWindow::SetOperatorText(std::string_view text) {
  OperatorDisplay->SetCaption(QString::fromUtf8(text));
}

void CalculatorWindow::SetMemoryText(std::string_view text) {
  MemoryDisplay->SetCaption(QString::fromUtf8(text));
}

void CalculatorWindow::ToggleHelpPanel() {
  if (!HelpPanelShown()) {
    HelpPanel->show();
    return;
  }
  // OK loses the focus to the window itself, so the keys drive the calculator again.
  if (QWidget* focused = focusWidget(); focused && HelpPanel->isAncestorOf(focused)) focused->clearFocus();
  HelpPanel->hide();
}

// Tab, Enter and the like are dialog keys: they act on the controls before
// they could reach WindowKeyDown. Alt combinations skip them.
bool CalculatorWindow::DialogKey(const QKeyEvent& event) {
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
      if (modifiers != Qt::NoModifier || !HelpPanelShown() || !HelpOkButton->isEnabled()) return false;
      HelpOkButton->click();
      return true;
    default: return false;
  }
}

bool CalculatorWindow::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && DialogKey(*static_cast<QKeyEvent*>(event))) return true;
  // The desktop's theme changed while the program runs.
  if (event->type() == QEvent::ApplicationPaletteChange) ApplyThemeColors();
  if (event->type() == QEvent::WindowStateChange) KeepOwnShape();
  return QWidget::event(event);
}

// The window has one size. A manager refuses to maximise it (its size hints
// say so), but makes it fullscreen on anyone's request (a shortcut, a task
// bar): that is taken back at once.
void CalculatorWindow::KeepOwnShape() {
  static constexpr Qt::WindowStates kForced = Qt::WindowFullScreen | Qt::WindowMaximized;
  if (!(windowState() & kForced)) return;
  if (x11::LeaveFullScreenAndMaximized(*this)) return;
  QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~kForced); });
}

void CalculatorWindow::keyPressEvent(QKeyEvent* event) {
  RunReporting([&] { WindowKeyDown(this, *event); });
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
  if (event->key() == Qt::Key_Space) TitleBar->ShowWindowMenu();
  if (event->key() == Qt::Key_F4) QTimer::singleShot(0, this, &QWidget::close);
}

// The only tab stop is OK, and only while the help panel shows it.
bool CalculatorWindow::focusNextPrevChild(bool next) {
  if (HelpPanelShown() && HelpOkButton->isEnabled())
    HelpOkButton->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

// The thin fixed frame of the window: a raised 3D edge in the desktop's
// colours. Everything inside is covered by the title bar and Client, or is
// the window's own button-face colour where no picture is drawn.
void CalculatorWindow::paintEvent(QPaintEvent*) {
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

void CalculatorWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (first_show_done_) return;
  first_show_done_ = true;
  // The window is centred after the restore and FirstShow, even when either fails.
  struct CentreUnlessPlaced {
    CalculatorWindow& form;
    ~CentreUnlessPlaced() {
      if (!form.PlacementApplied) form.CenterOnScreen();
    }
  } centre{*this};
  if (RestorePlacementHook) RestorePlacementHook();
  StartupMark("placement");
  RunReporting([this] { FirstShow(this); });
  StartupMark("start-up picture");
}

void CalculatorWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (SaveOnCloseHook) SaveOnCloseHook();
}

// Drops are taken from the first show on, before the start-up picture is
// drawn, so a failing start-up picture still leaves the window a drop target.
void CalculatorWindow::FirstShow(QObject*) {
  setAcceptDrops(true);
  if (const std::unique_ptr<StartupPictureReader> picture = std::move(StartupPicture)) {
    picture->DrawInto(*Background);
  } else {
    DrawStartupPicture(*Background);
  }
}

void CalculatorWindow::WindowDestroy(QObject*) { SaveBackgroundForNextStart(*Background); }

// The chosen colour becomes KeyColor in either mode; in plain mode the keys
// show it until the next BK.
void CalculatorWindow::ColorKeyClick(QObject*) {
  const std::optional<ColorCode> chosen =
      ExecuteColorDialog ? ExecuteColorDialog(ColorDialogColor) : std::nullopt;
  if (!chosen) return;
  ColorDialogColor = *chosen;
  KeyColor = *chosen;
  SetKeyColor(KeyColor);
}

std::optional<ColorCode> CalculatorWindow::RunColorDialog(ColorCode initial) {
  if (!ColorDialog) ColorDialog = MakeColorDialog(this);
  return PickColor(*ColorDialog, initial);
}

void CalculatorWindow::LoadKeyClick(QObject*) {
  if (PictureDialog.Execute(this)) DrawPictureFile(PictureDialog.FileName(), *Background);
}

void CalculatorWindow::DefaultKeyClick(QObject*) { DrawBitmapFile(DefaultPicturePath()); }

// Between picture mode (flat keys in colour over the picture) and plain mode
// (raised keys with black captions on the button face). LOAD and DEFAULT
// stay flat in both.
void CalculatorWindow::PictureKeyClick(QObject*) {
  const bool toPlain = PictureMode();
  for (KeyButton* key : KeysOf(KeyGroup::kgMode)) key->SetFontColor(toPlain ? clBlack : clYellow);
  for (KeyButton* key : KeysOf(KeyGroup::kgFile)) key->SetFontColor(toPlain ? clMenu : clRed);
  OperatorDisplay->SetFontColor(toPlain ? clBlack : clWhite);
  SetKeyColor(toPlain ? clBlack : KeyColor);
  Background->setVisible(!toPlain);
  for (KeyGroup group : {KeyGroup::kgCalculator, KeyGroup::kgMode}) {
    for (KeyButton* key : KeysOf(group)) key->SetFlat(!key->Flat());
  }
}

// Only the first file of a drop is taken. The drop is finished before the
// drawing: accepting only marks the event, and the drag source is let go
// once the handler has returned, so the drawing (and any error box it
// brings) waits for a queued call.
void CalculatorWindow::PictureDrop(QDropEvent& event) {
  event.acceptProposedAction();
  if (const std::optional<QByteArray> path = FirstDroppedPath(*event.mimeData())) {
    QMetaObject::invokeMethod(
        this, [this, path = *path] { RunReporting([&] { DrawPictureFile(path, *Background); }); },
        Qt::QueuedConnection);
  }
}

void CalculatorWindow::DrawBitmapFile(const QByteArray& path) { ::DrawBitmapFile(path, *Background); }

// The 24 calculator keys.
void CalculatorWindow::SetKeyColor(ColorCode color) {
  for (KeyButton* key : KeysOf(KeyGroup::kgCalculator)) key->SetFontColor(color);
}

// Drops arrive only once acceptDrops is set; every drop of files goes to PictureDrop.
void CalculatorWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CalculatorWindow::dropEvent(QDropEvent* event) {
  RunReporting([&] { PictureDrop(*event); });
}
