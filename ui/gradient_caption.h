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
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <optional>

class QFontMetrics;
class QToolButton;

class TRxGradientCaption : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColorSteps = 64;

  // form: the top-level window whose caption this is; the strip is its child.
  // Qt drops the event filter on the window by itself when the strip goes.
  explicit TRxGradientCaption(QWidget& form);

  // The text drawn in the strip; the window's title when left empty.
  void SetFormCaption(const QString& caption);
  QString FormCaption() const;

  void SetCaptionFont(const QFont& font);
  QFont CaptionFont() const { return caption_font_; }

  // Forces the active or inactive look (tests); nullopt follows the window.
  void SetActiveForTest(std::optional<bool> active);
  bool IsCaptionActive() const;

  // Colours as painted now.
  QColor GradientStartColor() const;
  QColor ActiveCaptionColor() const;
  QColor InactiveCaptionColor() const;
  QColor CaptionTextColor() const;

  // The caption text as it fits the strip's current width.
  QString DisplayedCaption() const;
  // Where the gradient ends: the left edge of the caption buttons.
  int GradientRight() const;

  // Shortens `text` at its end so that it fits `width`, ending in "...".
  static QString ElideWithDots(const QString& text, const QFontMetrics& metrics, int width);

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QToolButton* MakeButton(QStyle::StandardPixmap pixmap);
  void LayoutButtons();
  int ButtonHeight() const;
  int ButtonWidth() const;
  QRect TextRect() const;

  QWidget& form_;
  QString caption_;
  QFont caption_font_;
  std::optional<bool> forced_active_;
  QToolButton* minimize_button_ = nullptr;
  QToolButton* maximize_button_ = nullptr;
  QToolButton* close_button_ = nullptr;
  // Fallback drag where the platform cannot move the window itself.
  std::optional<QPoint> drag_offset_;
};
