#pragma once
// The calculator's key: a button that never takes the keyboard focus, so that
// clicking it leaves the keys typed afterwards with the window. Flat, it draws
// only its caption over whatever lies beneath (the background picture), with a
// thin edge while hovered or held; raised, it is a standard push button.
// A click fires when the left button, pressed on the key, is released over it.

#include <QAbstractButton>
#include <cstdint>

#include "ui/looks/colors.h"

class KeyButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit KeyButton(QWidget* parent = nullptr);

  bool Flat() const { return flat_; }
  void SetFlat(bool flat);

  // The caption (font) colour.
  ColorCode FontColor() const { return font_color_; }
  void SetFontColor(ColorCode color);

  // The command code this key hands to the calculator; 0 for keys the window handles.
  int32_t Tag = 0;

  QSize sizeHint() const override { return size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void DrawCaption(QPainter& painter, int shift, const QColor& back);

  bool flat_ = true;
  ColorCode font_color_ = clWindowText;
};
