#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLatin1StringView>
#include <QToolButton>
#include <array>

#include "ui/background/background.h"
#include "ui/controls.h"
#include "ui/gradient_caption.h"
#include "ui/layout.h"

namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label paints its caption itself: read it live, as Qt does for its own
// labels. A label with an accessible name of its own (a display) keeps that
// name and offers its text as the value and through the text interface,
// which is where screen readers read a label's words.
class TLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TLabelAccessible(TLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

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
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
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

QString KeyAccessibleName(int number) {
  for (const layout::TControlSpec& entry : layout::kClientControls) {
    if (entry.Kind == layout::TControlKind::ckSpeedButton && entry.Number == number) {
      return FromView(entry.AccessibleName);
    }
  }
  return {};
}
