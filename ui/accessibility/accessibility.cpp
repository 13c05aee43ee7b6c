#include "ui/accessibility/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QLatin1StringView>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool g_pretend_listening = false;

constexpr const char* kFocusDisplayProperty = "rumokaScreenReaderFocus";
constexpr const char* kRoleProperty = "rumokaAccessibleRole";

bool IsFocusDisplay(const QWidget* control) { return control->property(kFocusDisplayProperty).toBool(); }

const ReadableTextSource* ReadableText(const QWidget* control) {
  return dynamic_cast<const ReadableTextSource*>(control);
}

QString CaptionOf(const QWidget& control) {
  const ReadableTextSource* text = ReadableText(&control);
  return text != nullptr ? text->Caption() : QString();
}

// A control that paints its text itself: read it live, as Qt does for its
// own labels. One with an accessible name of its own (a display) keeps that
// name and offers its text as the value and through the text interface,
// which is where screen readers read a label's words.
//
// The display that holds the screen reader's focus is a read-only text
// field: screen readers read a focused field's name and text on coming to it
// and when asked, where a focused label would be read by its name alone.
// Read-only, so that no screen reader takes its changes for typing and
// speaks them a second time beside the announcements.
class TextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  TextAccessible(QWidget* control, const ReadableTextSource& text)
      : QAccessibleWidget(control, QAccessible::StaticText), text_(text) {}

  // Asked live: the display is made the focus after its interface may exist.
  QAccessible::Role role() const override {
    return IsFocusDisplay(widget()) ? QAccessible::EditableText : QAccessible::StaticText;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (IsFocusDisplay(widget())) {
      state.focusable = true;
      state.focused = HasScreenReaderFocus(widget());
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
        const QString name = widget()->accessibleName();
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

  // Where a character is drawn, on the screen; the control draws one line from its top.
  QRect characterRect(int offset) const override {
    const QString caption = Caption();
    if (offset < 0 || offset >= caption.size()) return {};
    const QFontMetrics metrics = widget()->fontMetrics();
    const int left = text_.TextLeft() + metrics.horizontalAdvance(caption.left(offset));
    const QRect local(left, 0, metrics.horizontalAdvance(caption.at(offset)), metrics.height());
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = widget()->mapFromGlobal(point);
    const QString caption = Caption();
    const QFontMetrics metrics = widget()->fontMetrics();
    int left = text_.TextLeft();
    for (int i = 0; i < caption.size(); ++i) {
      const int right = left + metrics.horizontalAdvance(caption.at(i));
      if (local.x() >= left && local.x() < right) return i;
      left = right;
    }
    return -1;
  }

 private:
  QString Caption() const { return text_.Caption(); }

  const ReadableTextSource& text_;
};

// Tells screen readers that the display has the focus each time the window
// takes the keys itself: when it becomes active, and when a control of it
// (OK) loses the focus to it.
class FocusWatcher : public QObject {
 public:
  explicit FocusWatcher(QWidget* display) : QObject(display), display_(display) {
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

  QWidget* display_;
};

// The announcer: a status bar, never drawn and of no size, whose one
// notification is shown anew for each announcement. Screen readers speak a
// notification as it shows, wherever the focus is, and leave out the word
// "notification" for one inside a status bar.
class AnnouncerBar : public QWidget {
 public:
  explicit AnnouncerBar(QWidget* parent) : QWidget(parent) {
    SetAccessibleRole(this, QAccessible::StatusBar);
  }
};
class Announcement : public QWidget {
 public:
  explicit Announcement(QWidget* parent) : QWidget(parent) {
    SetAccessibleRole(this, QAccessible::Notification);
  }
};
constexpr QLatin1StringView kAnnouncerName("Announcer");

// A top-level window made straight from QWidget (the calculator's) would be
// an anonymous client area, which screen readers do not take for a window.
bool IsPlainWindow(const QWidget* widget) {
  return widget->isWindow() && widget->metaObject()->superClass() == &QWidget::staticMetaObject;
}

// Only the program's own control kinds: those that offer their text or
// declare their role. Everything else (the keys, which are buttons, and Qt's
// widgets) gets Qt's interfaces. Answered only for the object's most derived
// class, so the walk up the class chain asks once.
QAccessibleInterface* ControlFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType() ||
      className != QLatin1StringView(object->metaObject()->className())) {
    return nullptr;
  }
  auto* widget = static_cast<QWidget*>(object);
  if (const ReadableTextSource* text = ReadableText(widget)) return new TextAccessible(widget, *text);
  if (const QVariant role = widget->property(kRoleProperty); role.isValid())
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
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

void SetAccessibleRole(QWidget* control, QAccessible::Role role) {
  if (control != nullptr) control->setProperty(kRoleProperty, static_cast<int>(role));
}

void TellTextChanged(QWidget* control, const QString& before, const QString& after) {
  if (control == nullptr || IsFocusDisplay(control) || !QAccessible::isActive()) return;
  QAccessibleTextUpdateEvent text(control, 0, before, after);
  QAccessible::updateAccessibility(&text);
  // A control with a name of its own (a display) keeps its name; the others
  // are read by their caption, so for them the name changes too. (No value
  // change: a label has no value interface, and Qt only warns about the event.)
  if (control->accessibleName().isEmpty()) {
    QAccessibleEvent name(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
  }
}

void SetAccessibleTexts(QWidget* control, std::string_view name, std::string_view description) {
  if (control == nullptr || name.empty()) return;
  control->setAccessibleName(FromView(name));
  control->setAccessibleDescription(FromView(description));
}

bool ScreenReaderListens() { return g_pretend_listening || QAccessible::isActive(); }

void PretendScreenReaderListens(bool pretend) { g_pretend_listening = pretend; }

void MakeScreenReaderFocus(QWidget* display) {
  if (display == nullptr || IsFocusDisplay(display)) return;
  display->setProperty(kFocusDisplayProperty, true);
  new FocusWatcher(display);
}

bool HasScreenReaderFocus(const QWidget* display) {
  if (display == nullptr || !IsFocusDisplay(display) || !display->isVisible()) return false;
  const QWidget* window = display->window();
  const QWidget* focused = QApplication::focusWidget();
  return window->isActiveWindow() && (focused == nullptr || focused == window);
}

void Announce(QWidget* window, const QString& text) {
  if (window == nullptr || text.isEmpty() || !ScreenReaderListens()) return;
  auto* bar = window->findChild<QWidget*>(kAnnouncerName, Qt::FindDirectChildrenOnly);
  if (bar == nullptr) {
    bar = new AnnouncerBar(window);
    bar->setObjectName(kAnnouncerName);
    bar->setGeometry(0, 0, 0, 0);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* note = new Announcement(bar);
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
  struct Line {
    const QWidget* Control;
    QString Words;
  };
  std::vector<Line> lines;
  for (const QObject* child : panel->children()) {
    if (!child->isWidgetType()) continue;
    const auto* control = static_cast<const QWidget*>(child);
    const ReadableTextSource* text = ReadableText(control);
    if (text == nullptr || control->isHidden()) continue;
    // The tall brackets that group lines are drawing, not words.
    const QString words = text->Caption().trimmed();
    if (!words.isEmpty() && words != u"(" && words != u")") lines.push_back({control, text->Caption()});
  }
  if (lines.empty()) return {};
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.Control->y() != b.Control->y() ? a.Control->y() < b.Control->y()
                                            : a.Control->x() < b.Control->x();
  });
  // A row that starts in the left column begins a new sentence; one that
  // starts further right goes on with the sentence above.
  const int leftColumn = std::min_element(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
                           return a.Control->x() < b.Control->x();
                         })->Control->x();
  QString text;
  int rowTop = lines.front().Control->y();
  for (const Line& line : lines) {
    const QString words = line.Words.simplified();
    if (text.isEmpty()) {
      text = words;
    } else if (line.Control->y() == rowTop || line.Control->x() != leftColumn) {
      text += u' ' + words;
    } else {
      text += text.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ");
      text += words;
    }
    rowTop = line.Control->y();
  }
  return text;
}

namespace {

// How a screen reader is to say a display's number: a point just typed
// would go unheard, since speech reads "12." as "12".
QString Spoken(const QString& number) {
  return number.endsWith(u'.') ? number.chopped(1) + QStringLiteral(" point") : number;
}

}  // namespace

CommandSpeech::CommandSpeech(const QWidget& main, const QWidget& op, const QWidget& memory,
                             const QWidget& helpPanel, const QAbstractButton& helpButton)
    : main_(main), operator_(op), memory_(memory), help_panel_(helpPanel), help_button_(helpButton) {}

CommandSpeech::Seen CommandSpeech::See() const {
  const QWidget* focused = help_panel_.window()->focusWidget();
  return {CaptionOf(main_), CaptionOf(operator_), CaptionOf(memory_), !help_panel_.isHidden(),
          focused != nullptr && help_panel_.isAncestorOf(focused)};
}

void CommandSpeech::SpeakChanges(const Seen& before) const {
  if (!ScreenReaderListens()) return;
  const QString mainText = CaptionOf(main_);
  QStringList words;
  if (!help_panel_.isHidden() != before.HelpShown) {
    if (!help_panel_.isHidden()) {
      words << help_panel_.accessibleName() << ReadingText(&help_panel_)
            << help_button_.text() + QStringLiteral(" button");
    } else if (!before.ButtonFocused) {
      // Where the button had the focus, the focus going back to the display says it.
      words << main_.accessibleName() + u' ' + Spoken(mainText);
    }
  } else {
    if (mainText != before.Main || CaptionOf(operator_) != before.Operator) words << Spoken(mainText);
    if (CaptionOf(memory_) != before.Memory)
      words << memory_.accessibleName() + u' ' + Spoken(CaptionOf(memory_));
  }
  if (!words.isEmpty()) Announce(help_panel_.window(), words.join(QStringLiteral(". ")));
}
