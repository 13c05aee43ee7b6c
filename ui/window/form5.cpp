#include "ui/window/form5.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <qdrawutil.h>

#include "ui/accessibility/accessibility.h"
#include "ui/desktop/x11_window.h"
#include "ui/keys/keymap.h"
#include "ui/report/error_box.h"
#include "ui/report/startup_timeline.h"
#include "ui/titlebar/gradient_caption.h"
#include "ui/window/layout.h"

namespace {

using KeyMember = TSpeedButton* TForm5::*;
using LabelMember = TLabel* TForm5::*;

// Index 0 stands for "no control", so that numbers index directly.
// clang-format off
constexpr std::array<KeyMember, 30> kKeyMembers{
    nullptr,
    &TForm5::SpeedButton1, &TForm5::SpeedButton2, &TForm5::SpeedButton3, &TForm5::SpeedButton4,
    &TForm5::SpeedButton5, &TForm5::SpeedButton6, &TForm5::SpeedButton7, &TForm5::SpeedButton8,
    &TForm5::SpeedButton9, &TForm5::SpeedButton10, &TForm5::SpeedButton11, &TForm5::SpeedButton12,
    &TForm5::SpeedButton13, &TForm5::SpeedButton14, &TForm5::SpeedButton15, &TForm5::SpeedButton16,
    &TForm5::SpeedButton17, &TForm5::SpeedButton18, &TForm5::SpeedButton19, &TForm5::SpeedButton20,
    &TForm5::SpeedButton21, &TForm5::SpeedButton22, &TForm5::SpeedButton23, &TForm5::SpeedButton24,
    &TForm5::SpeedButton25, &TForm5::SpeedButton26, &TForm5::SpeedButton27, &TForm5::SpeedButton28,
    &TForm5::SpeedButton29};
constexpr std::array<LabelMember, 38> kLabelMembers{
    nullptr,
    &TForm5::Label1, &TForm5::Label2, &TForm5::Label3, &TForm5::Label4,
    &TForm5::Label5, &TForm5::Label6, &TForm5::Label7, &TForm5::Label8,
    &TForm5::Label9, &TForm5::Label10, &TForm5::Label11, &TForm5::Label12,
    &TForm5::Label13, &TForm5::Label14, &TForm5::Label15, &TForm5::Label16,
    &TForm5::Label17, &TForm5::Label18, &TForm5::Label19, &TForm5::Label20,
    &TForm5::Label21, &TForm5::Label22, &TForm5::Label23, &TForm5::Label24,
    &TForm5::Label25, &TForm5::Label26, &TForm5::Label27, &TForm5::Label28,
    &TForm5::Label29, &TForm5::Label30, &TForm5::Label31, &TForm5::Label32,
    &TForm5::Label33, &TForm5::Label34, &TForm5::Label35, &TForm5::Label36,
    &TForm5::Label37};
// clang-format on

QFont CaptionFont(int fontHeight) {
  QFont font(QString::fromUtf8(layout::kCaptionFamily.data(), layout::kCaptionFamily.size()));
  font.setPixelSize(-fontHeight);
  font.setBold(true);
  return font;
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// How a screen reader is to say a display's number: a point just typed
// would go unheard, since speech reads "12." as "12".
QString Spoken(const QString& number) {
  return number.endsWith(u'.') ? number.chopped(1) + QStringLiteral(" point") : number;
}

int32_t TagOf(const QObject* sender) {
  if (auto* key = qobject_cast<const TSpeedButton*>(sender)) return key->Tag;
  if (auto* button = dynamic_cast<const TButton*>(sender)) return button->Tag;
  return 0;
}

}  // namespace

// Frameless: the desktop draws no frame, the window draws its own border and
// title bar. The button hints still tell the desktop what the window allows
// (minimise and close, never maximise); it stays a normal top-level window,
// with its entry in the task bar. No CustomizeWindowHint: together with the
// button hints Qt would take that as a request for a frame.
TForm5::TForm5(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form5");
  setWindowTitle(ToQString(layout::kCaption));
  QFont formFont(ToQString(layout::kFormFamily));
  formFont.setPixelSize(-layout::kFormFontHeight);
  setFont(formFont);
  setAutoFillBackground(true);

  // Before any control exists, so that none is ever presented as a generic widget.
  InstallAccessibleInterfaces();
  BuildFrame();
  StartupMark("title strip");
  BuildControls();
  ApplyThemeColors();

  ExecuteColorDialog = [this](TColor initial) { return RunColorDialog(initial); };

  // A restore that fails is reported, and the first show goes on with the
  // window centred and FormShow run.
  RestorePlacementHook = [this] {
    try {
      PlacementApplied = FormStorage1.RestorePlacement();
    } catch (...) {
      ReportFailure(std::current_exception());
      return;
    }
    // Minimised once the window is up, as the whole program was at its last close.
    if (FormStorage1.StartMinimized()) QTimer::singleShot(0, this, [this] { showMinimized(); });
  };
  // A failed save is reported and the window closes all the same; the store,
  // which has not saved, tries once more at destruction.
  SaveOnCloseHook = [this] {
    try {
      FormStorage1.SaveAtClose();
    } catch (...) {
      ReportFailure(std::current_exception());
    }
  };
  SaveOnDestroyHook = [this] { FormStorage1.SaveAtDestroy(); };
}

TForm5::~TForm5() {
  hide();
  RunDestroyStep(SaveOnDestroyHook);
  RunDestroyStep([this] { FormDestroy(this); });
}

void TForm5::RunDestroyStep(const std::function<void()>& step) noexcept {
  if (!step) return;
  try {
    step();
  } catch (...) {
    ReportFailure(std::current_exception());
  }
}

void TForm5::ReportFailure(std::exception_ptr failure) noexcept {
  if (!ReportFailureHook) return;
  try {
    ReportFailureHook(failure);
  } catch (...) {
    // Nothing is left to report to.
  }
}

// The one place that decides the window's geometry: the frame layout holds
// the title bar and Client at its fixed size inside the border, and fixes the
// window to the layout's size.
void TForm5::BuildFrame() {
  frame_layout_ = new QVBoxLayout(this);
  frame_layout_->setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
  frame_layout_->setSpacing(0);
  frame_layout_->setSizeConstraint(QLayout::SetFixedSize);
  RxGradientCaption1 = new TRxGradientCaption(*this);
  x11::SyncPositionOnActivation(*this);
  RxGradientCaption1->SetFormCaption(ToQString(layout::kCaption));
  frame_layout_->addWidget(RxGradientCaption1);
  NameTitleBar(RxGradientCaption1, windowTitle());
  Client = new QWidget(this);
  Client->setObjectName("Client");
  Client->setFixedSize(layout::kClientWidth, layout::kClientHeight);
  frame_layout_->addWidget(Client);
  frame_layout_->activate();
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

void TForm5::BuildControls() {
  const layout::TImageSpec& background = layout::kBackgroundImage;
  Image1 = new TImage(Client);
  Image1->setObjectName(QStringLiteral("Image%1").arg(background.Number));
  Image1->setGeometry(background.Left, background.Top, background.Width, background.Height);
  SetAccessibleTexts(Image1, background.AccessibleName);

  for (const layout::TControlSpec& entry : layout::kClientControls) BuildControl(entry, Client);
  StartupMark("keys");

  const layout::TImageSpec& jpeg = layout::kJpegImage;
  Image2 = new QWidget(Client);
  Image2->setObjectName(QStringLiteral("Image%1").arg(jpeg.Number));
  Image2->setGeometry(jpeg.Left, jpeg.Top, jpeg.Width, jpeg.Height);
  Image2->hide();

  BuildDisplays();
  StartupMark("displays");
  BuildHelpPanel();
  StartupMark("help panel");
}

QWidget* TForm5::BuildControl(const layout::TControlSpec& entry, QWidget* parent) {
  QWidget* control = nullptr;
  switch (entry.Kind) {
    case layout::TControlKind::ckSpeedButton: {
      auto* key = new TSpeedButton(parent);
      key->setText(ToQString(entry.Caption));
      key->Tag = entry.Tag;
      key->SetFontColor(entry.FontColor);
      this->*kKeyMembers.at(static_cast<size_t>(entry.Number)) = key;
      control = key;
      break;
    }
    case layout::TControlKind::ckLabel: {
      auto* label = new TLabel(parent);
      label->SetCaption(ToQString(entry.Caption));
      label->SetFontColor(entry.FontColor);
      this->*kLabelMembers.at(static_cast<size_t>(entry.Number)) = label;
      control = label;
      break;
    }
    case layout::TControlKind::ckButton: {
      auto* button = new TButton(parent);
      button->setText(ToQString(entry.Caption));
      button->Tag = entry.Tag;
      button->setDefault(true);
      Button1 = button;
      button1_font_color_ = entry.FontColor;
      control = button;
      break;
    }
  }
  control->setObjectName(QString::fromStdString(layout::ControlName(entry)));
  control->setGeometry(entry.Left, entry.Top, entry.Width, entry.Height);
  control->setFont(CaptionFont(entry.FontHeight));
  SetAccessibleTexts(control, entry.AccessibleName, entry.AccessibleDescription);

  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    void (TForm5::*handler)(QObject*) = nullptr;
    switch (entry.Handler) {
      case layout::THandlerKind::hkNone: break;
      case layout::THandlerKind::hkGeneal: handler = &TForm5::SpeedButtonGenealClick; break;
      case layout::THandlerKind::hkBK: handler = &TForm5::SpeedButtonBKClick; break;
      case layout::THandlerKind::hkColor: handler = &TForm5::SpeedButtonColorClick; break;
      case layout::THandlerKind::hkLoad: handler = &TForm5::SpeedButtonLoadClick; break;
      case layout::THandlerKind::hkFavorite: handler = &TForm5::SpeedButtonFavoriteClick; break;
    }
    if (handler)
      connect(button, &QAbstractButton::clicked, this,
              [this, handler, button] { RunReporting([&] { (this->*handler)(button); }); });
  }
  return control;
}

void TForm5::BuildDisplays() {
  // The operator indicator shows the picture around its text and keeps its
  // left edge where its text grows or shrinks.
  Label2->SetTransparent(true);
  Label2->SetAutoSize(true);

  for (const layout::TDisplaySpec& display : layout::kDisplays) {
    auto* panel = new TPanel(Client);
    panel->setObjectName(QStringLiteral("Panel%1").arg(display.Panel.Number));
    panel->setGeometry(display.Panel.Left, display.Panel.Top, display.Panel.Width, display.Panel.Height);
    panel->SetBevels(display.Panel.BevelOuter, display.Panel.BevelInner);
    SetAccessibleTexts(panel, display.Panel.AccessibleName, display.Panel.AccessibleDescription);
    (display.Panel.Number == 1 ? Panel1 : Panel2) = panel;
    auto* label = static_cast<TLabel*>(BuildControl(display.Label, panel));
    label->SetColor(clWhite);
    label->SetAlignment(TAlignment::taRightJustify);
  }
  // The keys go to the window itself; a screen reader is told the main
  // display has the focus, so that it reads the number there.
  MakeScreenReaderFocus(Label1);
}

void TForm5::BuildHelpPanel() {
  const layout::TPanelSpec& entry = layout::kHelpPanel;
  Panel3 = new TPanel(Client);
  Panel3->setObjectName("Panel3");
  Panel3->setGeometry(entry.Left, entry.Top, entry.Width, entry.Height);
  Panel3->SetBevels(entry.BevelOuter, entry.BevelInner);
  Panel3->SetColor(clBtnFace);
  SetAccessibleTexts(Panel3, entry.AccessibleName, entry.AccessibleDescription);
  for (const layout::TControlSpec& control : layout::kHelpPanelControls) {
    QWidget* widget = BuildControl(control, Panel3);
    if (auto* label = dynamic_cast<TLabel*>(widget)) label->SetColor(clBtnFace);
  }
  Panel3->setVisible(entry.Visible);
}

TSpeedButton* TForm5::SpeedButtonByNumber(int number) const {
  if (number < 1 || number >= static_cast<int>(kKeyMembers.size())) return nullptr;
  return this->*kKeyMembers[static_cast<size_t>(number)];
}

std::vector<TSpeedButton*> TForm5::KeysOf(layout::TKeyGroup group) const {
  std::vector<TSpeedButton*> keys;
  for (const layout::TControlSpec& entry : layout::kClientControls) {
    if (entry.Kind == layout::TControlKind::ckSpeedButton && entry.Group == group)
      keys.push_back(SpeedButtonByNumber(entry.Number));
  }
  return keys;
}

TLabel* TForm5::LabelByNumber(int number) const {
  if (number < 1 || number >= static_cast<int>(kLabelMembers.size())) return nullptr;
  return this->*kLabelMembers[static_cast<size_t>(number)];
}

void TForm5::HandleKey(int32_t code) {
  const TDisplaysSeen before = SeeDisplays();
  engine_.HandleKey(code);
  SpeakChanges(before);
}

TForm5::TDisplaysSeen TForm5::SeeDisplays() const {
  const QWidget* focused = focusWidget();
  return {Label1->Caption(), Label2->Caption(), Label3->Caption(), HelpPanelShown(),
          focused != nullptr && Panel3->isAncestorOf(focused)};
}

// A screen reader hears what a command changed: the main display after a
// digit, an operator, a clear (never a blank: the display always holds a
// number), the memory display after a memory command, the help panel's words
// as it shows and the main display again as it hides. The operator indicator
// is not read on its own: an operator key is answered with the running result.
void TForm5::SpeakChanges(const TDisplaysSeen& before) {
  if (!ScreenReaderListens()) return;
  QStringList words;
  if (HelpPanelShown() != before.HelpShown) {
    if (HelpPanelShown()) {
      words << Panel3->accessibleName() << ReadingText(Panel3) << Button1->text() + QStringLiteral(" button");
    } else if (!before.OkFocused) {
      // Where OK had the focus, the focus going back to the display says it.
      words << Label1->accessibleName() + u' ' + Spoken(Label1->Caption());
    }
  } else {
    if (Label1->Caption() != before.Main || Label2->Caption() != before.Operator)
      words << Spoken(Label1->Caption());
    if (Label3->Caption() != before.Memory)
      words << Label3->accessibleName() + u' ' + Spoken(Label3->Caption());
  }
  if (!words.isEmpty()) Announce(this, words.join(QStringLiteral(". ")));
}

void TForm5::SetMainText(std::string_view text) {
  main_text_.assign(text);
  Label1->SetCaption(ToQString(text));
}

void TForm5::SetOperatorText(std::string_view text) { Label2->SetCaption(ToQString(text)); }

void TForm5::SetMemoryText(std::string_view text) { Label3->SetCaption(ToQString(text)); }

bool TForm5::HelpPanelShown() const { return !Panel3->isHidden(); }

// isHidden rather than isVisible: the mode holds before the window is shown too.
bool TForm5::PictureMode() const { return !Image1->isHidden(); }

std::optional<TColor> TForm5::RunColorDialog(TColor initial) {
  // Custom colours defined in a dialog that is then cancelled are not kept.
  const TCustomColorsScope::TColors customBefore = TCustomColorsScope::Current();
  // Made at first use: building it costs a tenth of the start-up.
  if (!ColorDialog1) {
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName("ColorDialog1");
    ColorDialog1->setOptions(QColorDialog::DontUseNativeDialog);
    ColorDialog1->setModal(true);
  }
  ColorDialog1->setCurrentColor(ColorToQColor(initial));
  const int result = ColorDialog1->exec();
  // The keys go back to the calculator, also where no window manager hands
  // the focus back to the dialog's owner.
  if (isVisible()) activateWindow();
  if (result != QDialog::Accepted || !ColorDialog1->selectedColor().isValid()) {
    TCustomColorsScope::Set(customBefore);
    return std::nullopt;
  }
  return QColorToColor(ColorDialog1->selectedColor());
}

void TForm5::ToggleHelpPanel() {
  if (!HelpPanelShown()) {
    Panel3->show();
    return;
  }
  // OK loses the focus to the window itself, so the keys drive the calculator again.
  if (QWidget* focused = focusWidget(); focused && Panel3->isAncestorOf(focused)) focused->clearFocus();
  Panel3->hide();
}

void TForm5::FormKeyDown(QObject*, const QKeyEvent& event) { HandleKey(VirtualKeyFromEvent(event)); }

void TForm5::SpeedButtonGenealClick(QObject* Sender) { HandleKey(TagOf(Sender)); }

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

// The colours the theme gives the window itself and OK, resolved so that
// the texts on them stay readable; the controls resolve theirs as they paint.
void TForm5::ApplyThemeColors() {
  // The window's colour is the desktop's button face; it shows where no
  // picture is drawn, under plain mode's black captions.
  QPalette windowPalette = QApplication::palette();
  windowPalette.setColor(QPalette::Window, PlainFaceColor());
  setPalette(windowPalette);
  if (Button1 != nullptr) {
    QPalette buttonPalette = QApplication::palette();
    buttonPalette.setColor(QPalette::ButtonText,
                           ReadableTextColor(button1_font_color_, buttonPalette.color(QPalette::Button)));
    Button1->setPalette(buttonPalette);
  }
  for (QWidget* control : findChildren<QWidget*>()) control->update();
}

void TForm5::keyPressEvent(QKeyEvent* event) {
  RunReporting([&] { FormKeyDown(this, *event); });
  QWidget::keyPressEvent(event);
  // The calculator has had the key; then the window's own Alt keys act, as
  // a desktop's would: Alt+Space opens the window menu, Alt+F4 closes.
  // (Where the window manager binds them, they never get here.)
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::AltModifier || event->isAutoRepeat()) return;
  if (event->key() == Qt::Key_Space) RxGradientCaption1->ShowWindowMenu();
  if (event->key() == Qt::Key_F4) QTimer::singleShot(0, this, &QWidget::close);
}

// The only tab stop is OK, and only while the help panel shows it.
bool TForm5::focusNextPrevChild(bool next) {
  if (HelpPanelShown() && Button1->isEnabled())
    Button1->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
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

void TForm5::PrepareFirstPaint() {
  // Only what draws text or styled shapes: the picture and the plain
  // containers have nothing to prepare. Each is painted without its
  // children, which get their own turn.
  QList<QWidget*> controls;
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control != Image1 && control != Client && control->isVisibleTo(this)) controls.push_back(control);
  }
  QSize largest;
  for (const QWidget* control : controls) largest = largest.expandedTo(control->size());
  const qreal ratio = devicePixelRatioF();
  QImage scratch(largest * ratio, QImage::Format_RGB32);
  if (scratch.isNull()) return;
  scratch.setDevicePixelRatio(ratio);
  for (QWidget* control : controls) control->render(&scratch, QPoint(), QRegion(), QWidget::RenderFlags());
}

void TForm5::CenterOnScreen() {
  frame_layout_->activate();
  const QScreen* screen = this->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize outer = frameGeometry().size();
  move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
       area.y() + std::max(0, (area.height() - outer.height()) / 2));
}

void TForm5::closeEvent(QCloseEvent* event) {
  event->accept();
  if (SaveOnCloseHook) SaveOnCloseHook();
}
