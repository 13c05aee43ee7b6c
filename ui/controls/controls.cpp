#include "ui/controls/controls.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <utility>

TLabel::TLabel(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void TLabel::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  const QString before = std::exchange(caption_, caption);
  if (auto_size_) FitToText();
  update();
  // Tell screen readers the text changed. A label with a name of its own (a
  // display) keeps its name; the others are read by their caption, so for
  // them the name changes too. (No value change: a label has no value
  // interface, and Qt only warns about the event.)
  if (TellsChanges && QAccessible::isActive()) {
    QAccessibleTextUpdateEvent text(this, 0, before, caption_);
    QAccessible::updateAccessibility(&text);
    if (accessibleName().isEmpty()) {
      QAccessibleEvent name(this, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&name);
    }
  }
}

void TLabel::SetFontColor(TColor color) {
  font_color_ = color;
  update();
}

void TLabel::SetColor(TColor color) {
  color_ = color;
  update();
}

void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  update();
}

void TLabel::SetAutoSize(bool autoSize) {
  auto_size_ = autoSize;
  if (auto_size_) FitToText();
}

void TLabel::FitToText() { resize(fontMetrics().horizontalAdvance(caption_), height()); }

int TLabel::TextLeft() const {
  if (alignment_ == TAlignment::taLeftJustify) return 0;
  return width() - fontMetrics().horizontalAdvance(caption_);
}

void TLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A transparent label lies on the window's colour wherever no picture shows.
  const QColor back = transparent_ ? palette().color(QPalette::Window) : ColorToQColor(color_);
  if (!transparent_) painter.fillRect(rect(), back);
  painter.setFont(font());
  painter.setPen(ReadableTextColor(font_color_, back));
  // One line from the top; the painter clips whatever lies outside the label.
  painter.drawText(QPoint(TextLeft(), fontMetrics().ascent()), caption_);
}

TPanel::TPanel(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void TPanel::SetBevels(TBevelCut outer, TBevelCut inner) {
  outer_ = outer;
  inner_ = inner;
  update();
}

void TPanel::SetColor(TColor color) {
  color_ = color;
  update();
}

int TPanel::BevelWidth() const {
  return (outer_ != TBevelCut::bvNone ? 1 : 0) + (inner_ != TBevelCut::bvNone ? 1 : 0);
}

namespace {

// One 1-pixel edge: a lowered edge is dark at the top and left, light at the
// bottom and right; a raised one the other way round.
void DrawBevel(QPainter& painter, QRect rect, TBevelCut cut) {
  if (cut == TBevelCut::bvNone) return;
  const QColor dark = ColorToQColor(clBtnShadow);
  const QColor light = ColorToQColor(clBtnHighlight);
  const QColor topLeft = cut == TBevelCut::bvLowered ? dark : light;
  const QColor bottomRight = cut == TBevelCut::bvLowered ? light : dark;
  painter.setPen(topLeft);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.setPen(bottomRight);
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace

void TPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorToQColor(color_));
  QRect edge = rect();
  DrawBevel(painter, edge, outer_);
  if (outer_ != TBevelCut::bvNone) edge.adjust(1, 1, -1, -1);
  DrawBevel(painter, edge, inner_);
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event) {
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
  event->accept();
}

void TButton::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) QPushButton::keyReleaseEvent(event);
  event->accept();
}
