/*
 * Paints a one-line label, a bevelled panel and a push button with its own key rules. The setters
 * for colours, alignment and bevels store a value and call update(), and paintEvent later draws
 * from the stored fields. The label takes the place of its text from TextLeft(), for painting and
 * for ReadableTextSource alike. The label and the panel refuse the focus; the button takes it and
 * accepts the key events that reach it.
 */
#include "ui/controls/controls.h"

#include <QKeyEvent>
#include <QPainter>
#include <utility>

TextLabel::TextLabel(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void TextLabel::SetCaption(const QString& caption) {
  // An unchanged caption ends here, with no resize, no repaint and no notice.
  if (caption == caption_) return;
  const QString before = std::exchange(caption_, caption);
  // The resize comes before the notice below, so that width and TextLeft() already match the new
  // caption when the change is told.
  if (auto_size_) FitToText();
  update();
  TellTextChanged(this, before, caption_);
}

void TextLabel::SetFontColor(ColorCode color) {
  font_color_ = color;
  update();
}

void TextLabel::SetColor(ColorCode color) {
  color_ = color;
  update();
}

void TextLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void TextLabel::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  update();
}

void TextLabel::SetAutoSize(bool autoSize) {
  auto_size_ = autoSize;
  // Turning it off leaves the last fitted width in place.
  if (auto_size_) FitToText();
}

void TextLabel::FitToText() { resize(fontMetrics().horizontalAdvance(caption_), height()); }

int TextLabel::TextLeft() const {
  if (alignment_ == Alignment::taLeftJustify) return 0;
  // A label 100 wide with a text of 130 gives -30: the first 30 pixels are clipped and the right
  // end stays visible.
  return width() - fontMetrics().horizontalAdvance(caption_);
}

void TextLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A transparent label lies on the window's colour wherever no picture shows.
  const QColor back = transparent_ ? palette().color(QPalette::Window) : ColorToQColor(color_);
  if (!transparent_) painter.fillRect(rect(), back);
  painter.setFont(font());
  // The text colour is chosen against what lies behind it, so back is needed even where nothing
  // was filled.
  painter.setPen(ReadableTextColor(font_color_, back));
  // One line from the top; the painter clips whatever lies outside the label.
  painter.drawText(QPoint(TextLeft(), fontMetrics().ascent()), caption_);
}

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  SetAccessibleRole(this, QAccessible::Pane);
}

void BevelPanel::SetBevels(BevelCut outer, BevelCut inner) {
  outer_ = outer;
  inner_ = inner;
  update();
}

void BevelPanel::SetColor(ColorCode color) {
  color_ = color;
  update();
}

int BevelPanel::BevelWidth() const {
  // Each bevel in use takes one pixel, so the result is 0 to 2; the defaults, a raised outer and
  // no inner one, give 1. It must agree with the inset in paintEvent.
  return (outer_ != BevelCut::bvNone ? 1 : 0) + (inner_ != BevelCut::bvNone ? 1 : 0);
}

namespace {

// One 1-pixel edge: a lowered edge is dark at the top and left, light at the
// bottom and right; a raised one the other way round.
void DrawBevel(QPainter& painter, QRect rect, BevelCut cut) {
  if (cut == BevelCut::bvNone) return;
  const QColor dark = ColorToQColor(clBtnShadow);
  const QColor light = ColorToQColor(clBtnHighlight);
  const QColor topLeft = cut == BevelCut::bvLowered ? dark : light;
  const QColor bottomRight = cut == BevelCut::bvLowered ? light : dark;
  painter.setPen(topLeft);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.setPen(bottomRight);
  // Drawn second, these two lines own the top-right and bottom-left corner pixels that both pairs
  // share.
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorToQColor(color_));
  QRect edge = rect();
  DrawBevel(painter, edge, outer_);
  // Without an outer bevel the inner one keeps the panel's very edge, as BevelWidth() counts it.
  if (outer_ != BevelCut::bvNone) edge.adjust(1, 1, -1, -1);
  DrawBevel(painter, edge, inner_);
}

OkButton::OkButton(QWidget* parent) : QPushButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
}

void OkButton::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries KeypadModifier; with that bit removed it clicks like Return.
  // Ctrl+Enter still differs from NoModifier, so it does not click.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (modifiers == Qt::NoModifier) click();
      break;
    case Qt::Key_Space:
      QPushButton::keyPressEvent(event);  // pressed now, clicked on release
      break;
    default: break;
  }
  // An ignored key event would go on to the parent widget, so it is accepted last, whatever the
  // base class did with it.
  event->accept();
}

void OkButton::keyReleaseEvent(QKeyEvent* event) {
  // The base class turns the release of Space into the click; other releases are swallowed like
  // their presses.
  if (event->key() == Qt::Key_Space) QPushButton::keyReleaseEvent(event);
  event->accept();
}
