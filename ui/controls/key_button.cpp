/*
 * Paints a key in one of two looks, chosen by flat_ in paintEvent: a caption with an optional thin
 * edge, or the style's push button bevel. Both looks end in DrawCaption, which takes the shift of
 * a held key and the colour to read the text against. Held and hover states are asked of the
 * widget while painting and not stored here.
 */
#include "ui/controls/key_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <qdrawutil.h>

KeyButton::KeyButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Flat keys let the picture beneath show through.
  setAutoFillBackground(false);
}

void KeyButton::SetFlat(bool flat) {
  if (flat_ == flat) return;
  flat_ = flat;
  update();
}

void KeyButton::SetFontColor(ColorCode color) {
  if (font_color_ == color) return;
  font_color_ = color;
  update();
}

void KeyButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  // The flat look reads underMouse() while painting, so the edge appears or goes only with a
  // repaint.
  update();
}

void KeyButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}

void KeyButton::DrawCaption(QPainter& painter, int shift, const QColor& back) {
  painter.setFont(font());
  painter.setPen(ReadableTextColor(font_color_, back));
  // Moving the whole rectangle moves the centred caption: a shift of 1 puts it one pixel right and
  // one down.
  painter.drawText(rect().translated(shift, shift), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void KeyButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool held = isDown();
  if (flat_) {
    if (held)
      qDrawShadeRect(&painter, rect(), palette(), /*sunken=*/true, 1);
    else if (underMouse())
      qDrawShadeRect(&painter, rect(), palette(), /*sunken=*/false, 1);
    // Over the picture, or over the window's colour where none shows.
    DrawCaption(painter, held ? 1 : 0, palette().color(QPalette::Window));
    return;
  }

  QStyleOptionButton option;
  option.initFrom(this);
  option.features = QStyleOptionButton::None;
  const QColor face = PlainFaceColor();
  // The style takes the face from the option's palette; the caption below is matched to the same
  // colour.
  option.palette.setColor(QPalette::Button, face);
  option.state |= held ? QStyle::State_Sunken : QStyle::State_Raised;
  if (!held) option.state &= ~QStyle::State_Sunken;
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
  // The style's horizontal shift serves both directions.
  const int shift = held ? style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this) : 0;
  DrawCaption(painter, shift, face);
}
