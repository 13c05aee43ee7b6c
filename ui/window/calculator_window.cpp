#include "ui/window/calculator_window.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "ui/accessibility/accessibility.h"
#include "ui/desktop/x11_window.h"
#include "ui/report/app_title.h"
#include "ui/report/error_box.h"
#include "ui/report/startup_timeline.h"
#include "ui/titlebar/title_strip.h"
#include "ui/window/layout.h"

namespace {

QFont CaptionFont(int fontHeight) {
  QFont font(QString::fromUtf8(layout::kCaptionFamily.data(), layout::kCaptionFamily.size()));
  font.setPixelSize(-fontHeight);
  font.setBold(true);
  return font;
}

}  // namespace

// Frameless: the desktop draws no frame, the window draws its own border and
// title bar. The button hints still tell the desktop what the window allows
// (minimise and close, never maximise); it stays a normal top-level window,
// with its entry in the task bar. No CustomizeWindowHint: together with the
// button hints Qt would take that as a request for a frame.
CalculatorWindow::CalculatorWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  // Before the title and any control (the window is to be a frame, no
  // control a generic widget, whatever Qt asked for before).
  InstallAccessibleInterfaces(this);
  setObjectName("Form5");
  setWindowTitle(ProgramTitle());
  QFont formFont(QString::fromUtf8(layout::kFormFamily));
  formFont.setPixelSize(-layout::kFormFontHeight);
  setFont(formFont);
  setAutoFillBackground(true);

  BuildFrame();
  StartupMark("title strip");
  BuildControls();
  ApplyThemeColors();

  ExecuteColorDialog = [this](ColorCode initial) { return RunColorDialog(initial); };

  // The placement's failures are reported; the window shows and closes all the same.
  const PlacementStore::Report report = [this](std::exception_ptr failure) { ReportFailure(failure); };
  RestorePlacementHook = [this, report] { PlacementApplied = Placement.RestoreAtFirstShow(report); };
  SaveOnCloseHook = [this, report] { Placement.SaveAtClose(report); };
  SaveOnDestroyHook = [this] { Placement.SaveAtDestroy(); };
}

CalculatorWindow::~CalculatorWindow() {
  hide();
  RunDestroyStep(SaveOnDestroyHook);
  RunDestroyStep([this] { WindowDestroy(this); });
}

void CalculatorWindow::RunDestroyStep(const std::function<void()>& step) noexcept {
  if (!step) return;
  try {
    step();
  } catch (...) {
    ReportFailure(std::current_exception());
  }
}

void CalculatorWindow::ReportFailure(std::exception_ptr failure) noexcept {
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
void CalculatorWindow::BuildFrame() {
  frame_layout_ = new QVBoxLayout(this);
  frame_layout_->setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
  frame_layout_->setSpacing(0);
  frame_layout_->setSizeConstraint(QLayout::SetFixedSize);
  TitleBar = new TitleStrip(*this);
  x11::SyncPositionOnActivation(*this);
  TitleBar->SetFormCaption(ProgramTitle());
  frame_layout_->addWidget(TitleBar);
  Client = new QWidget(this);
  Client->setObjectName("Client");
  Client->setFixedSize(layout::kClientWidth, layout::kClientHeight);
  frame_layout_->addWidget(Client);
  frame_layout_->activate();
}

void CalculatorWindow::BuildControls() {
  const layout::ImageSpec& background = layout::kBackgroundImage;
  Background = new BackgroundImage(Client);
  Background->setObjectName(QStringLiteral("Image%1").arg(background.Number));
  Background->setGeometry(background.Left, background.Top, background.Width, background.Height);
  SetAccessibleTexts(Background, background.AccessibleName);

  for (const layout::ControlSpec& entry : layout::kClientControls) BuildControl(entry, Client);
  StartupMark("keys");

  BuildDisplays();
  StartupMark("displays");
  BuildHelpPanel();
  StartupMark("help panel");
}

QWidget* CalculatorWindow::BuildControl(const layout::ControlSpec& entry, QWidget* parent) {
  QWidget* control = nullptr;
  switch (entry.Kind) {
    case layout::ControlKind::ckKey: {
      auto* key = new KeyButton(parent);
      key->setText(QString::fromUtf8(entry.Caption));
      key->Tag = entry.Tag;
      key->SetFontColor(entry.FontColor);
      keys_.at(static_cast<size_t>(entry.Role)) = key;
      control = key;
      break;
    }
    case layout::ControlKind::ckLabel: {
      auto* label = new TextLabel(parent);
      label->SetCaption(QString::fromUtf8(entry.Caption));
      label->SetFontColor(entry.FontColor);
      if (entry.Number == 1) MainDisplay = label;
      if (entry.Number == 2) OperatorDisplay = label;
      if (entry.Number == 3) MemoryDisplay = label;
      control = label;
      break;
    }
    case layout::ControlKind::ckButton: {
      auto* button = new OkButton(parent);
      button->setText(QString::fromUtf8(entry.Caption));
      button->Tag = entry.Tag;
      button->setDefault(true);
      HelpOkButton = button;
      help_ok_font_color_ = entry.FontColor;
      control = button;
      break;
    }
  }
  control->setObjectName(QString::fromStdString(layout::ControlName(entry)));
  control->setGeometry(entry.Left, entry.Top, entry.Width, entry.Height);
  control->setFont(CaptionFont(entry.FontHeight));
  SetAccessibleTexts(control, entry.AccessibleName, entry.AccessibleDescription);

  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    void (CalculatorWindow::*handler)(QObject*) = nullptr;
    switch (entry.Handler) {
      case layout::HandlerKind::hkNone: break;
      case layout::HandlerKind::hkCalculatorKey: handler = &CalculatorWindow::CalculatorKeyClick; break;
      case layout::HandlerKind::hkPictureKey: handler = &CalculatorWindow::PictureKeyClick; break;
      case layout::HandlerKind::hkColorKey: handler = &CalculatorWindow::ColorKeyClick; break;
      case layout::HandlerKind::hkLoadKey: handler = &CalculatorWindow::LoadKeyClick; break;
      case layout::HandlerKind::hkDefaultKey: handler = &CalculatorWindow::DefaultKeyClick; break;
    }
    if (handler)
      connect(button, &QAbstractButton::clicked, this,
              [this, handler, button] { RunReporting([&] { (this->*handler)(button); }); });
  }
  return control;
}

void CalculatorWindow::BuildDisplays() {
  // The operator indicator shows the picture around its text and keeps its
  // left edge where its text grows or shrinks.
  OperatorDisplay->SetTransparent(true);
  OperatorDisplay->SetAutoSize(true);

  for (const layout::DisplaySpec& display : layout::kDisplays) {
    auto* panel = new BevelPanel(Client);
    panel->setObjectName(QStringLiteral("Panel%1").arg(display.Panel.Number));
    panel->setGeometry(display.Panel.Left, display.Panel.Top, display.Panel.Width, display.Panel.Height);
    panel->SetBevels(display.Panel.BevelOuter, display.Panel.BevelInner);
    SetAccessibleTexts(panel, display.Panel.AccessibleName, display.Panel.AccessibleDescription);
    (display.Panel.Number == 1 ? MainDisplayPanel : MemoryDisplayPanel) = panel;
    auto* label = static_cast<TextLabel*>(BuildControl(display.Label, panel));
    label->SetColor(clWhite);
    label->SetAlignment(Alignment::taRightJustify);
  }
  // The keys go to the window itself; a screen reader is told the main
  // display has the focus, so that it reads the number there.
  MakeScreenReaderFocus(MainDisplay);
}

void CalculatorWindow::BuildHelpPanel() {
  const layout::PanelSpec& entry = layout::kHelpPanel;
  HelpPanel = new BevelPanel(Client);
  HelpPanel->setObjectName("Panel3");
  HelpPanel->setGeometry(entry.Left, entry.Top, entry.Width, entry.Height);
  HelpPanel->SetBevels(entry.BevelOuter, entry.BevelInner);
  HelpPanel->SetColor(clBtnFace);
  SetAccessibleTexts(HelpPanel, entry.AccessibleName, entry.AccessibleDescription);
  for (const layout::ControlSpec& control : layout::kHelpPanelControls) {
    QWidget* widget = BuildControl(control, HelpPanel);
    if (auto* label = dynamic_cast<TextLabel*>(widget)) label->SetColor(clBtnFace);
  }
  HelpPanel->setVisible(entry.Visible);
}

std::vector<KeyButton*> CalculatorWindow::KeysOf(layout::KeyGroup group) const {
  std::vector<KeyButton*> keys;
  for (const layout::ControlSpec& entry : layout::kClientControls) {
    if (entry.Kind == layout::ControlKind::ckKey && entry.Group == group) keys.push_back(Key(entry.Role));
  }
  return keys;
}

bool CalculatorWindow::HelpPanelShown() const { return !HelpPanel->isHidden(); }

// isHidden rather than isVisible: the mode holds before the window is shown too.
bool CalculatorWindow::PictureMode() const { return !Background->isHidden(); }

// The colours the theme gives the window itself and OK, resolved so that
// the texts on them stay readable; the controls resolve theirs as they paint.
void CalculatorWindow::ApplyThemeColors() {
  setPalette(WindowPalette());
  if (HelpOkButton != nullptr) HelpOkButton->setPalette(ButtonPalette(help_ok_font_color_));
  for (QWidget* control : findChildren<QWidget*>()) control->update();
}

void CalculatorWindow::PrepareFirstPaint() {
  // Only what draws text or styled shapes: the picture and the plain
  // containers have nothing to prepare. Each is painted without its
  // children, which get their own turn.
  QList<QWidget*> controls;
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control != Background && control != Client && control->isVisibleTo(this)) controls.push_back(control);
  }
  QSize largest;
  for (const QWidget* control : controls) largest = largest.expandedTo(control->size());
  const qreal ratio = devicePixelRatioF();
  QImage scratch(largest * ratio, QImage::Format_RGB32);
  if (scratch.isNull()) return;
  scratch.setDevicePixelRatio(ratio);
  for (QWidget* control : controls) control->render(&scratch, QPoint(), QRegion(), QWidget::RenderFlags());
}

void CalculatorWindow::CenterOnScreen() {
  frame_layout_->activate();
  const QScreen* screen = this->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize outer = frameGeometry().size();
  move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
       area.y() + std::max(0, (area.height() - outer.height()) / 2));
}
