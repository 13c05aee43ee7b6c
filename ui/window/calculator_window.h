#pragma once
// The calculator window, the program's only one. It builds its controls from
// the layout tables, hands every click of a calculator key and every key-down
// it receives to the calculator core as one command code, and backs the
// core's display with its main, operator and memory displays and its help
// panel.
//
// Structure: CalculatorWindow is a frameless top-level widget that draws its
// own thin border; inside it the title strip `TitleBar` lies above `Client`
// (380 x 296), which parents every control: the background image, the keys
// (found by their role, Key(KeyRole::Divide) for the divide key), the
// displays in their sunken panels and the hidden help panel with its OK
// button. calculator_window.cpp builds the window and takes it down;
// calculator_window_handlers.cpp holds every handler of its events;
// calculator_window_menu.cpp opens and answers the calculator's menu.

#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "ui/background/background_image.h"
#include "ui/background/picture_dialog.h"
#include "ui/background/startup_picture.h"
#include "ui/controls/controls.h"
#include "ui/controls/key_button.h"
#include "ui/looks/color_dialog.h"
#include "ui/looks/colors.h"
#include "ui/placement/placement_store.h"
#include "ui/window/key_role.h"

class QColorDialog;
class QContextMenuEvent;
class QDropEvent;
class QKeyEvent;
class QVBoxLayout;
class CalculatorContextMenu;
class TitleStrip;

namespace layout {
struct ControlSpec;
enum class KeyGroup : uint8_t;
}  // namespace layout

class CalculatorWindow : public QWidget, public CalcDisplay {
  Q_OBJECT

 public:
  explicit CalculatorWindow(QWidget* parent = nullptr);
  ~CalculatorWindow() override;

  // The window's controls, bottom to top; the keys are Key(role) below.
  QWidget* Client = nullptr;
  BackgroundImage* Background = nullptr;  // the background picture; paints nothing until a picture is drawn
  OpenPictureDialog PictureDialog;
  BevelPanel *MainDisplayPanel = nullptr, *MemoryDisplayPanel = nullptr, *HelpPanel = nullptr;
  OkButton* HelpOkButton = nullptr;

  // The calculator's displays; the help panel's other labels are its children.
  TextLabel *MainDisplay = nullptr, *OperatorDisplay = nullptr, *MemoryDisplay = nullptr;
  // The key of each role (key_role.h); nullptr for KeyRole::None.
  KeyButton* Key(KeyRole role) const { return keys_[static_cast<size_t>(role)]; }
  // The keys of one group, in the order of the layout table.
  std::vector<KeyButton*> KeysOf(layout::KeyGroup group) const;

  // The calculator. HandleKey lets the core's failures through to the event loop.
  void HandleKey(int32_t code);
  // A number from outside (Paste), entered as a memory recall of it.
  void EnterNumber(double value);
  CalcEngine& Engine() { return engine_; }

  // CalcDisplay, backed by MainDisplay, OperatorDisplay, MemoryDisplay and HelpPanel.
  std::string_view GetMainText() const override { return main_text_; }
  void SetMainText(std::string_view text) override;
  void SetOperatorText(std::string_view text) override;
  void SetMemoryText(std::string_view text) override;
  void ToggleHelpPanel() override;

  // The caption colour of the 24 calculator keys in picture mode.
  ColorCode KeyColor = clAqua;
  void SetKeyColor(ColorCode color);
  // Picture mode while the background shows; plain mode otherwise.
  bool PictureMode() const;

  // COL's dialog and the colour it opens on: black until the user first
  // confirms one, then the last confirmed colour (not KeyColor).
  QColorDialog* ColorDialog = nullptr;  // made when COL is first clicked
  ColorCode ColorDialogColor = clBlack;
  // Runs ColorDialog modally on `initial`; the confirmed colour, or nullopt
  // when cancelled. Replaceable, so that tests need no modal loop.
  std::function<std::optional<ColorCode>(ColorCode initial)> ExecuteColorDialog;

  // The placement store and the title bar.
  PlacementStore Placement{*this};
  TitleStrip* TitleBar = nullptr;
  // The width of the window's own border, on every side.
  static constexpr int kBorderWidth = 2;

  // Event handlers, each named after the event or the key it answers.
  void FirstShow(QObject* Sender);
  void WindowDestroy(QObject* Sender);
  void WindowKeyDown(QObject* Sender, const QKeyEvent& event);
  void CalculatorKeyClick(QObject* Sender);
  void ColorKeyClick(QObject* Sender);
  void LoadKeyClick(QObject* Sender);
  void DefaultKeyClick(QObject* Sender);
  void PictureKeyClick(QObject* Sender);
  void PictureDrop(QDropEvent& event);

  // The calculator's menu (calculator_menu.h), built at first use. A
  // right-click on the client area, the Menu key and Shift+F10 open it; its
  // last five items click the LOAD, DEFAULT, BK, COL and ? keys.
  CalculatorContextMenu* CalculatorMenu();
  // Opens it at `global`, or without a place below the main display.
  void ShowCalculatorMenu(std::optional<QPoint> global = std::nullopt);
  // Copy: the main display's number onto the clipboard, as shown but for a
  // trailing point. Paste: the clipboard's number into the calculator, as a
  // memory recall of it; anything else on the clipboard changes nothing.
  void MenuCopyClick(QObject* Sender);
  void MenuPasteClick(QObject* Sender);

  // Draws a BMP file stretched over the background; nothing when no regular
  // file exists at path. Chosen and dropped files go to DrawPictureFile,
  // which picks the decoder by the extension.
  void DrawBitmapFile(const QByteArray& path);

  // Hooks for the placement store and the start-up code.
  // First show: RestorePlacementHook, then FirstShow, then centring unless
  // PlacementApplied; all before the window becomes visible.
  std::function<void()> RestorePlacementHook;
  bool PlacementApplied = false;
  // Runs from closeEvent; the window closes even if it throws.
  std::function<void()> SaveOnCloseHook;
  // Destruction: the window is hidden, then SaveOnDestroyHook, then WindowDestroy.
  std::function<void()> SaveOnDestroyHook;
  // A destructor cannot let a failure out: those of SaveOnDestroyHook and
  // WindowDestroy are handed here instead (the error box), each on its own.
  std::function<void(std::exception_ptr)> ReportFailureHook;
  // The start-up picture, read ahead while the window was built; FirstShow
  // draws it (and without one reads the picture itself).
  std::unique_ptr<StartupPictureReader> StartupPicture;

  // Centres the window (outer size) on its screen, clamped to the top-left corner.
  void CenterOnScreen();
  bool HelpPanelShown() const;
  // Right after the first show, while the display server maps the window:
  // paints each shown control once into a scratch image, so that the first
  // real paint finds fonts loaded and glyphs and styled shapes drawn.
  void PrepareFirstPaint();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildFrame();
  void BuildControls();
  QWidget* BuildControl(const layout::ControlSpec& entry, QWidget* parent);
  void BuildDisplays();
  void BuildHelpPanel();
  bool DialogKey(const QKeyEvent& event);
  // Takes back a fullscreen or maximised state that the desktop gave the window.
  void KeepOwnShape();
  void ApplyThemeColors();
  std::optional<ColorCode> RunColorDialog(ColorCode initial);
  void ReportFailure(std::exception_ptr failure) noexcept;
  void RunDestroyStep(const std::function<void()>& step) noexcept;

  // The title bar above Client, inside the border; its size constraint fixes
  // the window to whatever it holds.
  QVBoxLayout* frame_layout_ = nullptr;
  CustomColorsScope custom_colors_;
  std::string main_text_ = "0";
  CalcEngine engine_{*this};
  bool first_show_done_ = false;
  std::array<KeyButton*, kKeyRoleCount> keys_{};
  CalculatorContextMenu* calculator_menu_ = nullptr;
  ColorCode help_ok_font_color_ = clWindowText;
};
