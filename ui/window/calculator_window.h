#pragma once
// The calculator's only window. It builds its controls from the layout
// tables, hands every click of a calculator key and every key-down it receives
// to the calculator core as one command code, and backs the core's display
// with its labels and its help panel.
//
// Structure: TForm5 is a frameless top-level widget that draws its own thin
// border; inside it the gradient title bar `RxGradientCaption1` lies above
// `Client` (380 x 296), which parents every control. calculator_window.cpp builds the
// window from the layout tables and takes it down; calculator_window_handlers.cpp holds
// every handler of its events.

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "ui/background/background.h"
#include "ui/background/picture_dialog.h"
#include "ui/controls/controls.h"
#include "ui/controls/key_button.h"
#include "ui/looks/color_dialog.h"
#include "ui/looks/colors.h"
#include "ui/placement/placement_store.h"

class QColorDialog;
class QContextMenuEvent;
class QDropEvent;
class QKeyEvent;
class QVBoxLayout;
class TCalculatorMenu;
class TRxGradientCaption;

namespace layout {
struct TControlSpec;
enum class TKeyGroup : uint8_t;
}  // namespace layout

class TForm5 : public QWidget, public TCalcDisplay {
  Q_OBJECT

 public:
  explicit TForm5(QWidget* parent = nullptr);
  ~TForm5() override;

  // The controls of the form, bottom to top.
  QWidget* Client = nullptr;
  TImage* Image1 = nullptr;   // the background picture; paints nothing until a picture is drawn
  QWidget* Image2 = nullptr;  // hidden, never shown; its picture is Image2Picture
  TJpegHolder Image2Picture;  // the last JPEG picture loaded, or nothing
  TOpenPictureDialog OpenPictureDialog1;
  TPanel *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
  // clang-format off
  TSpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
      *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr, *SpeedButton8 = nullptr,
      *SpeedButton9 = nullptr, *SpeedButton10 = nullptr, *SpeedButton11 = nullptr, *SpeedButton12 = nullptr,
      *SpeedButton13 = nullptr, *SpeedButton14 = nullptr, *SpeedButton15 = nullptr, *SpeedButton16 = nullptr,
      *SpeedButton17 = nullptr, *SpeedButton18 = nullptr, *SpeedButton19 = nullptr, *SpeedButton20 = nullptr,
      *SpeedButton21 = nullptr, *SpeedButton22 = nullptr, *SpeedButton23 = nullptr, *SpeedButton24 = nullptr,
      *SpeedButton25 = nullptr, *SpeedButton26 = nullptr, *SpeedButton27 = nullptr, *SpeedButton28 = nullptr,
      *SpeedButton29 = nullptr;
  TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
      *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
      *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr,
      *Label16 = nullptr, *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr, *Label20 = nullptr,
      *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr, *Label24 = nullptr, *Label25 = nullptr,
      *Label26 = nullptr, *Label27 = nullptr, *Label28 = nullptr, *Label29 = nullptr, *Label30 = nullptr,
      *Label31 = nullptr, *Label32 = nullptr, *Label33 = nullptr, *Label34 = nullptr, *Label35 = nullptr,
      *Label36 = nullptr, *Label37 = nullptr;
  // clang-format on
  TButton* Button1 = nullptr;

  // SpeedButton1 .. SpeedButton29 and Label1 .. Label37 by number.
  TSpeedButton* SpeedButtonByNumber(int number) const;
  TLabel* LabelByNumber(int number) const;
  // The keys of one group, in the order of the layout table.
  std::vector<TSpeedButton*> KeysOf(layout::TKeyGroup group) const;

  // The calculator. HandleKey lets the core's failures through to the event loop.
  void HandleKey(int32_t code);
  // A number from outside (Paste), entered as a memory recall of it.
  void EnterNumber(double value);
  TCalcEngine& Engine() { return engine_; }

  // TCalcDisplay, backed by Label1, Label2, Label3 and Panel3.
  std::string_view GetMainText() const override { return main_text_; }
  void SetMainText(std::string_view text) override;
  void SetOperatorText(std::string_view text) override;
  void SetMemoryText(std::string_view text) override;
  void ToggleHelpPanel() override;

  // The caption colour of the 24 calculator keys in picture mode.
  TColor KeyColor = clAqua;
  void SetKeyColor(TColor color);
  // Picture mode while the background shows; plain mode otherwise.
  bool PictureMode() const;

  // COL's dialog and the colour it opens on: black until the user first
  // confirms one, then the last confirmed colour (not KeyColor).
  QColorDialog* ColorDialog1 = nullptr;  // made when COL is first clicked
  TColor ColorDialog1Color = clBlack;
  // Runs ColorDialog1 modally on `initial`; the confirmed colour, or nullopt
  // when cancelled. Replaceable, so that tests need no modal loop.
  std::function<std::optional<TColor>(TColor initial)> ExecuteColorDialog;

  // The placement store and the title bar.
  TFormStorage FormStorage1{*this};
  TRxGradientCaption* RxGradientCaption1 = nullptr;
  // The width of the window's own border, on every side.
  static constexpr int kBorderWidth = 2;

  // Event handlers, under the names the form gives them.
  void FormShow(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void FormKeyDown(QObject* Sender, const QKeyEvent& event);
  void SpeedButtonGenealClick(QObject* Sender);
  void SpeedButtonColorClick(QObject* Sender);
  void SpeedButtonLoadClick(QObject* Sender);
  void SpeedButtonFavoriteClick(QObject* Sender);
  void SpeedButtonBKClick(QObject* Sender);
  void WMDropFiles(QDropEvent& event);

  // The calculator's menu (calculator_menu.h), built at first use. A
  // right-click on the client area, the Menu key and Shift+F10 open it; its
  // last five items click the LOAD, DEFAULT, BK, COL and ? keys.
  TCalculatorMenu* CalculatorMenu();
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
  void DrawBitmapFile(const QString& path);

  // Hooks for the placement store and the start-up code.
  // First show: RestorePlacementHook, then FormShow, then centring unless
  // PlacementApplied; all before the window becomes visible.
  std::function<void()> RestorePlacementHook;
  bool PlacementApplied = false;
  // Runs from closeEvent; the window closes even if it throws.
  std::function<void()> SaveOnCloseHook;
  // Destruction: the window is hidden, then SaveOnDestroyHook, then FormDestroy.
  std::function<void()> SaveOnDestroyHook;
  // A destructor cannot let a failure out: those of SaveOnDestroyHook and
  // FormDestroy are handed here instead (the error box), each on its own.
  std::function<void(std::exception_ptr)> ReportFailureHook;
  // The start-up picture, read ahead while the window was built; FormShow
  // draws it (and without one reads the picture itself).
  std::unique_ptr<TStartupPicture> StartupPicture;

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
  QWidget* BuildControl(const layout::TControlSpec& entry, QWidget* parent);
  void BuildDisplays();
  void BuildHelpPanel();
  bool DialogKey(const QKeyEvent& event);
  // Takes back a fullscreen or maximised state that the desktop gave the window.
  void KeepOwnShape();
  void ApplyThemeColors();
  std::optional<TColor> RunColorDialog(TColor initial);
  void ReportFailure(std::exception_ptr failure) noexcept;
  void RunDestroyStep(const std::function<void()>& step) noexcept;

  // The title bar above Client, inside the border; its size constraint fixes
  // the window to whatever it holds.
  QVBoxLayout* frame_layout_ = nullptr;
  TCustomColorsScope custom_colors_;
  std::string main_text_ = "0";
  TCalcEngine engine_{*this};
  bool first_show_done_ = false;
  TCalculatorMenu* calculator_menu_ = nullptr;
  TColor button1_font_color_ = clWindowText;
};
