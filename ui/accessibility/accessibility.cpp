#include "ui/accessibility/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QLatin1StringView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <vector>

#include "ui/background/background.h"
#include "ui/controls/controls.h"
#include "ui/titlebar/gradient_caption.h"

namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool g_pretend_listening = false;

constexpr const char* kFocusDisplayProperty = "rumokaScreenReaderFocus";

bool IsFocusDisplay(const QWidget* label) { return label->property(kFocusDisplayProperty).toBool(); }

// A label paints its caption itself: read it live, as Qt does for its own
// labels. A label with an accessible name of its own (a display) keeps that
// name and offers its text as the value and through the text interface,
// which is where screen readers read a label's words.
//
// The display that holds the screen reader's focus is a read-only text
// field: screen readers read a focused field's name and text on coming to it
// and when asked, where a focused label would be read by its name alone.
// Read-only, so that no screen reader takes its changes for typing and
// speaks them a second time beside the announcements.
class TLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TLabelAccessible(TLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  // Asked live: the display is made the focus after its interface may exist.
  QAccessible::Role role() const override {
    return IsFocusDisplay(Label()) ? QAccessible::EditableText : QAccessible::StaticText;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (IsFocusDisplay(Label())) {
      state.focusable = true;
      state.focused = HasScreenReaderFocus(Label());
      state.readOnly = true;
    }
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        const QString name = Label()->accessibleName();
        return name.isEmpty() ? Caption() : name;
      }
      case QAccessible::Value: return Caption();
      default: return QAccessibleWidget::text(t);
    }
  }

  // The text interface: the caption, read only, without selections.
  QString text(int startOffset, int endOffset) const override {
    const QString caption = Caption();
    if (endOffset < 0 || endOffset > caption.size()) endOffset = static_cast<int>(caption.size());
    if (startOffset < 0 || startOffset >= endOffset) return {};
    return caption.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Caption().size()); }
  // The caption is one line: a screen reader asking for the line (or
  // paragraph) at the caret gets all of it. Words and characters as Qt finds them.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary &&
        type != QAccessible::NoBoundary) {
      return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
    }
    const QString caption = Caption();
    if (offset < 0 || offset > caption.size()) {
      *startOffset = *endOffset = -1;
      return {};
    }
    *startOffset = 0;
    *endOffset = static_cast<int>(caption.size());
    return caption;
  }
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void scrollToSubstring(int, int) override {}
  // No attributes, in one run over the whole caption: screen readers split
  // a line into runs of one language by these ranges, and an empty range
  // left them nothing to speak.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const int count = characterCount();
    if (offset < 0 || offset > count) {
      *startOffset = *endOffset = -1;
      return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return {};
  }

  // Where a character is drawn, on the screen; the label draws one line from its top.
  QRect characterRect(int offset) const override {
    const QString caption = Caption();
    if (offset < 0 || offset >= caption.size()) return {};
    const QFontMetrics metrics = Label()->fontMetrics();
    const int left = Label()->TextLeft() + metrics.horizontalAdvance(caption.left(offset));
    const QRect local(left, 0, metrics.horizontalAdvance(caption.at(offset)), metrics.height());
    return QRect(Label()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Label()->mapFromGlobal(point);
    const QString caption = Caption();
    const QFontMetrics metrics = Label()->fontMetrics();
    int left = Label()->TextLeft();
    for (int i = 0; i < caption.size(); ++i) {
      const int right = left + metrics.horizontalAdvance(caption.at(i));
      if (local.x() >= left && local.x() < right) return i;
      left = right;
    }
    return -1;
  }

 private:
  const TLabel* Label() const { return static_cast<const TLabel*>(widget()); }
  QString Caption() const { return Label()->Caption(); }
};

// Tells screen readers that the display has the focus each time the window
// takes the keys itself: when it becomes active, and when a control of it
// (OK) loses the focus to it.
class TFocusWatcher : public QObject {
 public:
  explicit TFocusWatcher(TLabel* display) : QObject(display), display_(display) {
    display->window()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
      if (now == nullptr && old != nullptr && display_->window()->isAncestorOf(old)) TellLater();
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) TellLater();
    return QObject::eventFilter(watched, event);
  }

 private:
  // After Qt's own events for the window and for the control that lost the
  // focus, so that the screen reader ends up on the display.
  void TellLater() {
    QTimer::singleShot(0, this, [this] {
      if (!ScreenReaderListens() || !HasScreenReaderFocus(display_)) return;
      QAccessibleEvent focus(display_, QAccessible::Focus);
      QAccessible::updateAccessibility(&focus);
    });
  }

  TLabel* display_;
};

// The announcer: a status bar, never drawn and of no size, whose one
// notification is shown anew for each announcement. Screen readers speak a
// notification as it shows, wherever the focus is, and leave out the word
// "notification" for one inside a status bar.
class TAnnouncerBar : public QWidget {
 public:
  using QWidget::QWidget;
};
class TAnnouncement : public QWidget {
 public:
  using QWidget::QWidget;
};
constexpr QLatin1StringView kAnnouncerName("Announcer");

// A top-level window made straight from QWidget (the calculator's) would be
// an anonymous client area, which screen readers do not take for a window.
bool IsPlainWindow(const QWidget* widget) {
  return widget->isWindow() && widget->metaObject()->superClass() == &QWidget::staticMetaObject;
}

// Only the program's own control kinds; everything else (the keys, which are
// buttons, and Qt's widgets) gets Qt's interfaces. Answered only for the
// object's most derived class, so the walk up the class chain asks once.
QAccessibleInterface* ControlFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType() ||
      className != QLatin1StringView(object->metaObject()->className())) {
    return nullptr;
  }
  auto* widget = static_cast<QWidget*>(object);
  if (auto* label = dynamic_cast<TLabel*>(widget)) return new TLabelAccessible(label);
  if (dynamic_cast<TPanel*>(widget) != nullptr) return new QAccessibleWidget(widget, QAccessible::Pane);
  if (qobject_cast<TImage*>(widget) != nullptr) return new QAccessibleWidget(widget, QAccessible::Graphic);
  if (dynamic_cast<TAnnouncerBar*>(widget) != nullptr)
    return new QAccessibleWidget(widget, QAccessible::StatusBar);
  if (dynamic_cast<TAnnouncement*>(widget) != nullptr) {
    return new QAccessibleWidget(widget, QAccessible::Notification);
  }
  if (qobject_cast<TRxGradientCaption*>(widget) != nullptr) {
    return new QAccessibleWidget(widget, QAccessible::TitleBar);
  }
  if (IsPlainWindow(widget)) return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(ControlFactory);
    return true;
  }();
  (void)installed;
}

void SetAccessibleTexts(QWidget* control, std::string_view name, std::string_view description) {
  if (control == nullptr || name.empty()) return;
  control->setAccessibleName(FromView(name));
  control->setAccessibleDescription(FromView(description));
}

void NameTitleBar(QWidget* titleBar, const QString& title) {
  if (titleBar == nullptr) return;
  titleBar->setAccessibleName(title);
  const std::array<std::pair<const char*, const char*>, 3> buttons{
      {{"MinimizeButton", "Minimize"}, {"MaximizeButton", "Maximize"}, {"CloseButton", "Close"}}};
  for (const auto& [object, name] : buttons) {
    if (auto* button = titleBar->findChild<QToolButton*>(QLatin1StringView(object))) {
      button->setAccessibleName(QString::fromUtf8(name));
    }
  }
}

bool ScreenReaderListens() { return g_pretend_listening || QAccessible::isActive(); }

void PretendScreenReaderListens(bool pretend) { g_pretend_listening = pretend; }

void MakeScreenReaderFocus(TLabel* display) {
  if (display == nullptr || IsFocusDisplay(display)) return;
  display->setProperty(kFocusDisplayProperty, true);
  display->TellsChanges = false;
  new TFocusWatcher(display);
}

bool HasScreenReaderFocus(const TLabel* display) {
  if (display == nullptr || !IsFocusDisplay(display) || !display->isVisible()) return false;
  const QWidget* window = display->window();
  const QWidget* focused = QApplication::focusWidget();
  return window->isActiveWindow() && (focused == nullptr || focused == window);
}

void Announce(QWidget* window, const QString& text) {
  if (window == nullptr || text.isEmpty() || !ScreenReaderListens()) return;
  auto* bar = window->findChild<QWidget*>(kAnnouncerName, Qt::FindDirectChildrenOnly);
  if (bar == nullptr) {
    bar = new TAnnouncerBar(window);
    bar->setObjectName(kAnnouncerName);
    bar->setGeometry(0, 0, 0, 0);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* note = new TAnnouncement(bar);
    note->setGeometry(0, 0, 0, 0);
    note->hide();  // not shown with the bar: it would be read without a name
    bar->show();
  }
  // Hidden and shown again: a notification is spoken as it shows.
  QWidget* note = bar->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  note->hide();
  note->setAccessibleName(text);
  note->show();
}

QString ReadingText(const QWidget* panel) {
  std::vector<const TLabel*> labels;
  for (const QObject* child : panel->children()) {
    const auto* label = dynamic_cast<const TLabel*>(child);
    if (label == nullptr || label->isHidden()) continue;
    // The tall brackets that group lines are drawing, not words.
    const QString words = label->Caption().trimmed();
    if (!words.isEmpty() && words != u"(" && words != u")") labels.push_back(label);
  }
  if (labels.empty()) return {};
  std::stable_sort(labels.begin(), labels.end(), [](const TLabel* a, const TLabel* b) {
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
  });
  // A row that starts in the left column begins a new sentence; one that
  // starts further right goes on with the sentence above.
  const int leftColumn =
      (*std::min_element(labels.begin(), labels.end(), [](const TLabel* a, const TLabel* b) {
        return a->x() < b->x();
      }))->x();
  QString text;
  int rowTop = labels.front()->y();
  for (const TLabel* label : labels) {
    const QString words = label->Caption().simplified();
    if (text.isEmpty()) {
      text = words;
    } else if (label->y() == rowTop || label->x() != leftColumn) {
      text += u' ' + words;
    } else {
      text += text.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ");
      text += words;
    }
    rowTop = label->y();
  }
  return text;
}
