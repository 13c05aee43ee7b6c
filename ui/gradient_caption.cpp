#include "ui/gradient_caption.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

#include "ui/x11_window.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kMargin = 2;
constexpr int kTextGap = 4;
constexpr int kMinHeight = 22;

int Blend(int from, int to, int step, int steps) { return from + (to - from) * step / (steps - 1); }

}  // namespace

TRxGradientCaption::TRxGradientCaption(QWidget& form) : QWidget(&form), form_(form) {
  setObjectName(QStringLiteral("RxGradientCaption1"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);

  // The system's caption font: bold; the IPA fonts carry the Japanese text
  // where the desktop's own font has no such glyphs.
  caption_font_ = QApplication::font();
  caption_font_.setBold(true);
  caption_font_.setFamilies({caption_font_.family(), QStringLiteral("IPAPGothic"),
                             QStringLiteral("IPAGothic")});

  minimize_button_ = MakeButton(QStyle::SP_TitleBarMinButton);
  maximize_button_ = MakeButton(QStyle::SP_TitleBarMaxButton);
  close_button_ = MakeButton(QStyle::SP_TitleBarCloseButton);
  minimize_button_->setObjectName(QStringLiteral("MinimizeButton"));
  maximize_button_->setObjectName(QStringLiteral("MaximizeButton"));
  close_button_->setObjectName(QStringLiteral("CloseButton"));
  // The window has a fixed size: the maximise button is shown, never usable.
  maximize_button_->setEnabled(false);
  connect(minimize_button_, &QToolButton::clicked, this, [this] { form_.showMinimized(); });
  connect(close_button_, &QToolButton::clicked, this, [this] { form_.close(); });

  setFixedHeight(sizeHint().height());
  LayoutButtons();
  form_.installEventFilter(this);
}

QToolButton* TRxGradientCaption::MakeButton(QStyle::StandardPixmap pixmap) {
  auto* button = new QToolButton(this);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIcon(style()->standardIcon(pixmap, nullptr, this));
  return button;
}

void TRxGradientCaption::SetFormCaption(const QString& caption) {
  caption_ = caption;
  update();
}

QString TRxGradientCaption::FormCaption() const {
  return caption_.isEmpty() ? form_.windowTitle() : caption_;
}

void TRxGradientCaption::SetCaptionFont(const QFont& font) {
  caption_font_ = font;
  setFixedHeight(sizeHint().height());
  LayoutButtons();
  update();
}

void TRxGradientCaption::SetActiveForTest(std::optional<bool> active) {
  forced_active_ = active;
  update();
}

bool TRxGradientCaption::IsCaptionActive() const {
  return forced_active_ ? *forced_active_ : form_.isActiveWindow();
}

QColor TRxGradientCaption::GradientStartColor() const {
  return palette().color(QPalette::Active, QPalette::WindowText);
}

QColor TRxGradientCaption::ActiveCaptionColor() const {
  return palette().color(QPalette::Active, QPalette::Highlight);
}

// The Dark role: a grey that every palette keeps clearly apart from the
// highlight colour, so an inactive window reads as inactive at a glance
// (the inactive highlight of many themes equals the active one).
QColor TRxGradientCaption::InactiveCaptionColor() const {
  return palette().color(QPalette::Active, QPalette::Dark);
}

// Inactive: the Light role, readable on Dark but dimmer than the active
// caption text.
QColor TRxGradientCaption::CaptionTextColor() const {
  return palette().color(QPalette::Active,
                         IsCaptionActive() ? QPalette::HighlightedText : QPalette::Light);
}

QSize TRxGradientCaption::sizeHint() const {
  const QFontMetrics metrics(caption_font_);
  const int height = std::max(kMinHeight, metrics.height() + 6);
  return {height * 3 + kIconSize + metrics.horizontalAdvance(FormCaption()), height};
}

// Buttons a little smaller than the strip, slightly wider than high.
int TRxGradientCaption::ButtonHeight() const { return height() - 6; }
int TRxGradientCaption::ButtonWidth() const { return ButtonHeight() + 2; }

// Computed rather than read from the buttons: a hidden strip gets its
// resize event only when shown, and painting must not wait for that.
int TRxGradientCaption::GradientRight() const {
  return std::max(0, width() - kMargin - 3 * ButtonWidth() - kMargin);
}

QRect TRxGradientCaption::TextRect() const {
  const int left = kMargin + kIconSize + kTextGap;
  const int right = GradientRight() - kTextGap;
  return {left, 0, std::max(0, right - left), height()};
}

QString TRxGradientCaption::DisplayedCaption() const {
  return ElideWithDots(FormCaption(), QFontMetrics(caption_font_), TextRect().width());
}

QString TRxGradientCaption::ElideWithDots(const QString& text, const QFontMetrics& metrics,
                                          int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  // Three ASCII periods, as the caption has always shown them (Qt's own
  // eliding would give the single "…" character).
  const QString dots = QStringLiteral("...");
  QString prefix = text;
  while (!prefix.isEmpty()) {
    prefix.chop(prefix.size() >= 2 && prefix.back().isLowSurrogate() ? 2 : 1);
    if (metrics.horizontalAdvance(prefix + dots) <= width) return prefix + dots;
  }
  return dots;
}

void TRxGradientCaption::LayoutButtons() {
  const int w = ButtonWidth();
  const int h = ButtonHeight();
  const int top = (height() - h) / 2;
  // Minimise and maximise side by side, the close button a little apart.
  const int left = GradientRight();
  minimize_button_->setGeometry(left, top, w, h);
  maximize_button_->setGeometry(left + w, top, w, h);
  close_button_->setGeometry(left + 2 * w + kMargin, top, w, h);
  for (QToolButton* button : {minimize_button_, maximize_button_, close_button_}) {
    button->setIconSize(QSize(h - 4, h - 4));
  }
}

void TRxGradientCaption::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutButtons();
}

bool TRxGradientCaption::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &form_) {
    switch (event->type()) {
      case QEvent::WindowActivate:
        // The manager has placed the window by the time it activates it.
        x11::SyncPosition(form_);
        update();
        break;
      case QEvent::ActivationChange:
      case QEvent::WindowDeactivate:
      case QEvent::WindowTitleChange:
      case QEvent::WindowIconChange:
        update();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TRxGradientCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int h = height();
  if (IsCaptionActive()) {
    const QColor from = GradientStartColor();
    const QColor to = ActiveCaptionColor();
    const int right = GradientRight();
    for (int step = 0; step < kColorSteps; ++step) {
      const int x0 = right * step / kColorSteps;
      const int x1 = right * (step + 1) / kColorSteps;
      const QColor band(Blend(from.red(), to.red(), step, kColorSteps),
                        Blend(from.green(), to.green(), step, kColorSteps),
                        Blend(from.blue(), to.blue(), step, kColorSteps));
      painter.fillRect(x0, 0, x1 - x0, h, band);
    }
    painter.fillRect(right, 0, width() - right, h, to);
  } else {
    painter.fillRect(rect(), InactiveCaptionColor());
  }

  const QPixmap icon = form_.windowIcon().pixmap(QSize(kIconSize, kIconSize));
  if (!icon.isNull()) {
    const QSize size = icon.deviceIndependentSize().toSize();
    painter.drawPixmap(kMargin + (kIconSize - size.width()) / 2, (h - size.height()) / 2, icon);
  }

  painter.setFont(caption_font_);
  painter.setPen(CaptionTextColor());
  painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   DisplayedCaption());
}

void TRxGradientCaption::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  drag_offset_.reset();
  const QPoint global = event->globalPosition().toPoint();
  // On X11 the request carries the pointer's place as the server gave it:
  // Qt's own request maps the press through its idea of where the window
  // is, which can be stale right after the first show (see x11_window.h).
  // Elsewhere the desktop moves the window where it can (Wayland); failing
  // that, the strip follows the mouse itself.
  x11::SyncPosition(form_);
  if (x11::StartMove(form_, x11::TMoveKind::mkPointer, global)) {
    event->accept();
    return;
  }
  QWindow* window = form_.windowHandle();
  if (x11::Active() || !window || !window->startSystemMove())
    drag_offset_ = global - form_.frameGeometry().topLeft();
  event->accept();
}

void TRxGradientCaption::mouseMoveEvent(QMouseEvent* event) {
  if (drag_offset_ && (event->buttons() & Qt::LeftButton)) {
    form_.move(event->globalPosition().toPoint() - *drag_offset_);
    event->accept();
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void TRxGradientCaption::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_offset_.reset();
  QWidget::mouseReleaseEvent(event);
}
