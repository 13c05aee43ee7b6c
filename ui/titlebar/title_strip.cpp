#include "ui/titlebar/title_strip.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

#include "ui/accessibility/accessibility.h"
#include "ui/desktop/language.h"
#include "ui/desktop/platform.h"
#include "ui/desktop/x11_window.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kMargin = 2;
constexpr int kTextGap = 4;
constexpr int kMinHeight = 22;

int Blend(int from, int to, int step, int steps) { return from + (to - from) * step / (steps - 1); }

constexpr const char* kGlyphProperty = "rumokaGlyph";

// Every size of `icon` in one colour, its shapes and edges kept.
QIcon TintedIcon(const QIcon& icon, const QColor& color) {
  QIcon tinted;
  QList<QSize> sizes = icon.availableSizes();
  if (sizes.isEmpty()) sizes = {QSize(16, 16), QSize(32, 32)};
  for (const QSize& size : sizes) {
    QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    tinted.addPixmap(QPixmap::fromImage(image));
  }
  return tinted;
}

}  // namespace

// Qt's own styles draw the maximise button from PNGs in Qt's resources,
// which the style reads through an image reader that first loads every
// image-format plugin to identify them: milliseconds and some hundred KB
// of the start-up. Read here with the format named, the pictures are the
// same. Any other glyph, any other style, or pictures that are not there
// come from the style.
QIcon TitleBarIcon(const QStyle& style, QStyle::StandardPixmap glyph, const QWidget* widget) {
  const QString styleName = style.name();
  if (glyph != QStyle::SP_TitleBarMaxButton || (styleName != u"fusion" && styleName != u"windows"))
    return style.standardIcon(glyph, nullptr, widget);
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QImageReader reader(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/titlebar-max-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) return style.standardIcon(glyph, nullptr, widget);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

// The texts the desktop's own window menus use.
// clang-format off
WindowMenuTextSet WindowMenuTexts(const QLocale& locale) {
  if (MenusInJapanese(locale)) {
    return {QString::fromUtf8("元のサイズに戻す(&R)"), QString::fromUtf8("移動(&M)"),
            QString::fromUtf8("サイズ変更(&S)"),       QString::fromUtf8("最小化(&N)"),
            QString::fromUtf8("最大化(&X)"),           QString::fromUtf8("閉じる(&C)"),
            QStringLiteral("Alt+F4")};
  }
  return {QStringLiteral("&Restore"),  QStringLiteral("&Move"),     QStringLiteral("&Size"),
          QStringLiteral("Mi&nimize"), QStringLiteral("Ma&ximize"), QStringLiteral("&Close"),
          QStringLiteral("Alt+F4")};
}
// clang-format on

TitleStrip::TitleStrip(QWidget& form) : QWidget(&form), form_(form) {
  setObjectName(QStringLiteral("RxGradientCaption1"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);

  // The system's caption font: bold; the IPA fonts carry the Japanese text
  // where the desktop's own font has no such glyphs.
  caption_font_ = QApplication::font();
  caption_font_.setBold(true);
  caption_font_.setFamilies(
      {caption_font_.family(), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});

  minimize_button_ = MakeButton(QStyle::SP_TitleBarMinButton);
  maximize_button_ = MakeButton(QStyle::SP_TitleBarMaxButton);
  close_button_ = MakeButton(QStyle::SP_TitleBarCloseButton);
  minimize_button_->setObjectName(QStringLiteral("MinimizeButton"));
  maximize_button_->setObjectName(QStringLiteral("MaximizeButton"));
  close_button_->setObjectName(QStringLiteral("CloseButton"));
  // Read by the window's title; the buttons by what they do.
  SetAccessibleRole(this, QAccessible::TitleBar);
  setAccessibleName(form_.windowTitle());
  minimize_button_->setAccessibleName(QStringLiteral("Minimize"));
  maximize_button_->setAccessibleName(QStringLiteral("Maximize"));
  close_button_->setAccessibleName(QStringLiteral("Close"));
  SetButtonIcons();
  // The window has a fixed size: the maximise button is shown, never usable.
  maximize_button_->setEnabled(false);
  connect(minimize_button_, &QToolButton::clicked, this, [this] { form_.showMinimized(); });
  connect(close_button_, &QToolButton::clicked, this, [this] { form_.close(); });

  setFixedHeight(sizeHint().height());
  LayoutButtons();
  form_.installEventFilter(this);
}

QMenu* TitleStrip::WindowMenu() {
  if (window_menu_) return window_menu_;
  const WindowMenuTextSet texts = WindowMenuTexts(QLocale());
  window_menu_ = new QMenu(this);
  window_menu_->setObjectName(QStringLiteral("WindowMenu"));
  restore_action_ = window_menu_->addAction(texts.Restore);
  move_action_ = window_menu_->addAction(texts.Move);
  size_action_ = window_menu_->addAction(texts.Size);
  minimize_action_ = window_menu_->addAction(texts.Minimize);
  maximize_action_ = window_menu_->addAction(texts.Maximize);
  window_menu_->addSeparator();
  // After a tab, the text is drawn as the item's shortcut; the key itself is
  // handled by the window, not by the menu.
  close_action_ = window_menu_->addAction(texts.Close + QLatin1Char('\t') + texts.CloseShortcut);
  // The window is never resized or maximised, and is normal while it shows.
  for (QAction* action : {restore_action_, size_action_, maximize_action_}) action->setEnabled(false);
  // Queued: the menu is gone before the window moves, hides or closes.
  connect(move_action_, &QAction::triggered, this, &TitleStrip::StartMenuMove, Qt::QueuedConnection);
  connect(
      minimize_action_, &QAction::triggered, this, [this] { form_.showMinimized(); }, Qt::QueuedConnection);
  connect(
      close_action_, &QAction::triggered, this, [this] { form_.close(); }, Qt::QueuedConnection);
  window_menu_->installEventFilter(this);
  return window_menu_;
}

QRect TitleStrip::IconRect() const { return {kMargin, (height() - kIconSize) / 2, kIconSize, kIconSize}; }

void TitleStrip::ShowWindowMenu() {
  icon_click_.invalidate();
  PopupWindowMenu(mapToGlobal(QPoint(0, height())));
}

void TitleStrip::PopupWindowMenu(QPoint global) {
  QMenu* menu = WindowMenu();
  menu->popup(global, menu->actions().value(0));
  // Keys go to the menu at once; no item is chosen yet.
  menu->setActiveAction(nullptr);
}

void TitleStrip::StartMenuMove() {
  // On X11 the manager moves the window by the keyboard (arrows, then
  // Return), as after Move in its own menus. Where only a press can start a
  // move (Wayland), the next press anywhere on the window starts it.
  x11::SyncPosition(form_);
  if (x11::StartMove(form_, x11::MoveKind::mkKeyboard, QCursor::pos())) return;
  move_armed_ = true;
  grabMouse(Qt::SizeAllCursor);
}

QToolButton* TitleStrip::MakeButton(QStyle::StandardPixmap pixmap) {
  auto* button = new QToolButton(this);
  button->setFocusPolicy(Qt::NoFocus);
  button->setProperty(kGlyphProperty, static_cast<int>(pixmap));
  return button;
}

// The styles draw the glyphs black, for light faces: on a dark theme's face
// they take the theme's button text colour instead.
void TitleStrip::SetButtonIcons() {
  if (close_button_ == nullptr) return;
  const QColor face = palette().color(QPalette::Active, QPalette::Button);
  const bool darkFace = ContrastRatio(face, Qt::black) < kTextContrast;
  const QColor glyph = ReadableTextColor(clBtnText, face, kCaptionContrast);
  for (QToolButton* button : {minimize_button_, maximize_button_, close_button_}) {
    const auto pixmap = static_cast<QStyle::StandardPixmap>(button->property(kGlyphProperty).toInt());
    const QIcon icon = TitleBarIcon(*style(), pixmap, this);
    button->setIcon(darkFace ? TintedIcon(icon, glyph) : icon);
  }
}

void TitleStrip::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) SetButtonIcons();
}

void TitleStrip::SetFormCaption(const QString& caption) {
  caption_ = caption;
  update();
}

QString TitleStrip::FormCaption() const { return caption_.isEmpty() ? form_.windowTitle() : caption_; }

bool TitleStrip::IsCaptionActive() const { return form_.isActiveWindow(); }

CaptionColorSet TitleStrip::Colors() const { return CaptionColors(palette(), IsCaptionActive()); }

QSize TitleStrip::sizeHint() const {
  const QFontMetrics metrics(caption_font_);
  const int height = std::max(kMinHeight, metrics.height() + 6);
  return {height * 3 + kIconSize + metrics.horizontalAdvance(FormCaption()), height};
}

// Buttons a little smaller than the strip, slightly wider than high.
int TitleStrip::ButtonHeight() const { return height() - 6; }
int TitleStrip::ButtonWidth() const { return ButtonHeight() + 2; }

// Computed rather than read from the buttons: a hidden strip gets its
// resize event only when shown, and painting must not wait for that.
int TitleStrip::GradientRight() const { return std::max(0, width() - kMargin - 3 * ButtonWidth() - kMargin); }

QRect TitleStrip::TextRect() const {
  const int left = kMargin + kIconSize + kTextGap;
  const int right = GradientRight() - kTextGap;
  return {left, 0, std::max(0, right - left), height()};
}

QString TitleStrip::DisplayedCaption() const {
  return ElideWithDots(FormCaption(), QFontMetrics(caption_font_), TextRect().width());
}

QString TitleStrip::ElideWithDots(const QString& text, const QFontMetrics& metrics, int width) {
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

void TitleStrip::LayoutButtons() {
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

void TitleStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutButtons();
}

bool TitleStrip::eventFilter(QObject* watched, QEvent* event) {
  // The second click of a double-click on the icon lands outside the menu
  // that the first one opened: it closes the window.
  if (watched == window_menu_ && event->type() == QEvent::MouseButtonPress && icon_click_.isValid()) {
    const auto* press = static_cast<QMouseEvent*>(event);
    const QPoint global = press->globalPosition().toPoint();
    const bool onIcon =
        IconRect().contains(mapFromGlobal(global)) && !window_menu_->geometry().contains(global);
    const bool quick = icon_click_.elapsed() <= QApplication::doubleClickInterval();
    icon_click_.invalidate();
    if (press->button() == Qt::LeftButton && onIcon && quick) {
      window_menu_->hide();
      QMetaObject::invokeMethod(&form_, &QWidget::close, Qt::QueuedConnection);
      return true;
    }
  }
  if (watched == &form_) {
    switch (event->type()) {
      case QEvent::WindowActivate:
      case QEvent::ActivationChange:
      case QEvent::WindowDeactivate:
      case QEvent::WindowTitleChange:
      case QEvent::WindowIconChange: update(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TitleStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int h = height();
  const CaptionColorSet colors = Colors();
  if (IsCaptionActive()) {
    const QColor& from = colors.From;
    const QColor& to = colors.To;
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
    painter.fillRect(rect(), colors.From);
  }

  const QPixmap icon = form_.windowIcon().pixmap(QSize(kIconSize, kIconSize));
  if (!icon.isNull()) {
    const QSize size = icon.deviceIndependentSize().toSize();
    painter.drawPixmap(kMargin + (kIconSize - size.width()) / 2, (h - size.height()) / 2, icon);
  }

  painter.setFont(caption_font_);
  painter.setPen(colors.Text);
  painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, DisplayedCaption());
}

void TitleStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    icon_click_.invalidate();
    PopupWindowMenu(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  if (move_armed_) {
    move_armed_ = false;
    releaseMouse();
  } else if (IconRect().contains(event->position().toPoint())) {
    PopupWindowMenu(mapToGlobal(QPoint(0, height())));
    icon_click_.start();
    event->accept();
    return;
  }
  drag_offset_.reset();
  // Handled after a busy moment, the press may be long released: a move
  // started now would follow the pointer with no button held.
  if (!x11::LeftButtonHeld()) {
    event->accept();
    return;
  }
  const QPoint global = event->globalPosition().toPoint();
  // On X11 the request carries the pointer's place as the server gave it:
  // Qt's own request maps the press through its idea of where the window
  // is, which can be stale right after the first show (see x11_window.h).
  // Elsewhere the desktop moves the window where it can (Wayland); failing
  // that, the strip follows the mouse itself.
  const std::optional<QPoint> origin = x11::SyncPosition(form_);
  if (x11::StartMove(form_, x11::MoveKind::mkPointer, global)) {
    event->accept();
    return;
  }
  // Qt may learn the place just read only when its notice comes back.
  QWindow* window = form_.windowHandle();
  if (desktop::OnX11() || !window || !window->startSystemMove())
    drag_offset_ = global - origin.value_or(form_.frameGeometry().topLeft());
  event->accept();
}

void TitleStrip::mouseMoveEvent(QMouseEvent* event) {
  if (drag_offset_ && (event->buttons() & Qt::LeftButton)) {
    form_.move(event->globalPosition().toPoint() - *drag_offset_);
    event->accept();
    return;
  }
  QWidget::mouseMoveEvent(event);
}

// Reached where the menu did not open in between (a menu already open takes
// the second click itself, see eventFilter).
void TitleStrip::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && IconRect().contains(event->position().toPoint())) {
    if (window_menu_) window_menu_->hide();
    form_.close();
    event->accept();
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void TitleStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_offset_.reset();
  QWidget::mouseReleaseEvent(event);
}
