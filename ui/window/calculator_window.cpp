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
  setWindowTitle(ProgramTitle());
  QFont formFont(QString::fromUtf8(layout::kFormFamily));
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

  // The placement's failures are reported; the window shows and closes all the same.
  const TFormStorage::TReport report = [this](std::exception_ptr failure) { ReportFailure(failure); };
  RestorePlacementHook = [this, report] { PlacementApplied = FormStorage1.RestoreAtFirstShow(report); };
  SaveOnCloseHook = [this, report] { FormStorage1.SaveAtClose(report); };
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
  RxGradientCaption1->SetFormCaption(ProgramTitle());
  frame_layout_->addWidget(RxGradientCaption1);
  Client = new QWidget(this);
  Client->setObjectName("Client");
  Client->setFixedSize(layout::kClientWidth, layout::kClientHeight);
  frame_layout_->addWidget(Client);
  frame_layout_->activate();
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
      key->setText(QString::fromUtf8(entry.Caption));
      key->Tag = entry.Tag;
      key->SetFontColor(entry.FontColor);
      this->*kKeyMembers.at(static_cast<size_t>(entry.Number)) = key;
      control = key;
      break;
    }
    case layout::TControlKind::ckLabel: {
      auto* label = new TLabel(parent);
      label->SetCaption(QString::fromUtf8(entry.Caption));
      label->SetFontColor(entry.FontColor);
      this->*kLabelMembers.at(static_cast<size_t>(entry.Number)) = label;
      control = label;
      break;
    }
    case layout::TControlKind::ckButton: {
      auto* button = new TButton(parent);
      button->setText(QString::fromUtf8(entry.Caption));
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

bool TForm5::HelpPanelShown() const { return !Panel3->isHidden(); }

// isHidden rather than isVisible: the mode holds before the window is shown too.
bool TForm5::PictureMode() const { return !Image1->isHidden(); }

// The colours the theme gives the window itself and OK, resolved so that
// the texts on them stay readable; the controls resolve theirs as they paint.
void TForm5::ApplyThemeColors() {
  setPalette(WindowPalette());
  if (Button1 != nullptr) Button1->setPalette(ButtonPalette(button1_font_color_));
  for (QWidget* control : findChildren<QWidget*>()) control->update();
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
