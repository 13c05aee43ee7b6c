// The title bar of the frameless main window: a strip that paints the
// caption as a 64-band colour gradient while the window is active and a
// plain muted colour while it is not, with the small icon, the caption text
// and the minimise, (disabled) maximise and close buttons. Dragging the strip
// moves the window. No part of it takes the keyboard focus, so keys keep
// going to the calculator.
//
// The strip only paints; the window's own title stays as it is, so the task
// bar keeps showing it.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QPoint>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <optional>

#include "ui/looks/colors.h"

class QAction;
class QFontMetrics;
class QMenu;
class QToolButton;

// The window menu's texts, with their mnemonics, in the desktop's language.
struct WindowMenuTextSet {
  QString Restore, Move, Size, Minimize, Maximize, Close, CloseShortcut;
};
WindowMenuTextSet WindowMenuTexts(const QLocale& locale);

// The icon of a caption button: the style's glyph, read without loading the
// image-format plugins where the style is one of Qt's own.
QIcon TitleBarIcon(const QStyle& style, QStyle::StandardPixmap glyph, const QWidget* widget);

class TitleStrip : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColorSteps = 64;

  // form: the top-level window whose caption this is; the strip is its child.
  // Qt drops the event filter on the window by itself when the strip goes.
  explicit TitleStrip(QWidget& form);

  // The text drawn in the strip; the window's title when left empty.
  void SetFormCaption(const QString& caption);
  QString FormCaption() const;

  // Colours as painted now.
  CaptionColorSet Colors() const;

  // The caption text as it fits the strip's current width.
  QString DisplayedCaption() const;
  // Where the gradient ends: the left edge of the caption buttons.
  int GradientRight() const;

  // Shortens `text` at its end so that it fits `width`, ending in "...".
  static QString ElideWithDots(const QString& text, const QFontMetrics& metrics, int width);

  QSize sizeHint() const override;

  // The window menu: Restore, Move, Size, Minimise, Maximise, then Close.
  // Restore, Size and Maximise are shown disabled: the window has one size.
  // Built at first use, not with the strip: most runs never open it.
  QMenu* WindowMenu();
  QAction* RestoreAction() { return MenuAction(&TitleStrip::restore_action_); }
  QAction* MoveAction() { return MenuAction(&TitleStrip::move_action_); }
  QAction* SizeAction() { return MenuAction(&TitleStrip::size_action_); }
  QAction* MinimizeAction() { return MenuAction(&TitleStrip::minimize_action_); }
  QAction* MaximizeAction() { return MenuAction(&TitleStrip::maximize_action_); }
  QAction* CloseAction() { return MenuAction(&TitleStrip::close_action_); }
  // Opens the menu below the icon (Alt+Space, a click on the icon).
  void ShowWindowMenu();
  // Where the small icon is drawn, in the strip's coordinates.
  QRect IconRect() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void PopupWindowMenu(QPoint global);
  // One of the window menu's actions, the menu built first if need be.
  QAction* MenuAction(QAction* TitleStrip::*action) {
    WindowMenu();
    return this->*action;
  }
  void StartMenuMove();
  QToolButton* MakeButton(QStyle::StandardPixmap pixmap);
  void SetButtonIcons();
  void LayoutButtons();
  int ButtonHeight() const;
  int ButtonWidth() const;
  QRect TextRect() const;
  // The gradient while the window is active, the plain colour while it is not.
  bool IsCaptionActive() const;

  QWidget& form_;
  QString caption_;
  QFont caption_font_;
  QToolButton* minimize_button_ = nullptr;
  QToolButton* maximize_button_ = nullptr;
  QToolButton* close_button_ = nullptr;
  // Fallback drag where the platform cannot move the window itself.
  std::optional<QPoint> drag_offset_;
  // Set by the menu's Move where only a pointer can start a move (Wayland):
  // the strip holds the mouse, and the next press on the window starts it.
  bool move_armed_ = false;
  QMenu* window_menu_ = nullptr;
  QAction *restore_action_ = nullptr, *move_action_ = nullptr, *size_action_ = nullptr,
          *minimize_action_ = nullptr, *maximize_action_ = nullptr, *close_action_ = nullptr;
  // Runs from the icon's click that opened the menu: a second click on the
  // icon within the double-click time closes the window.
  QElapsedTimer icon_click_;
};
