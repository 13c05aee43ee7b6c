#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLatin1StringView>
#include <QToolButton>
#include <array>

#include "ui/form5.h"
#include "ui/gradient_caption.h"

namespace {

struct TKeyText {
  const char* Name;
  const char* Description;  // the keyboard keys, as the help panel lists them
};

// By SpeedButton number. Digits need no description.
constexpr std::array<TKeyText, 30> kKeyTexts{{
    {"", ""},
    {"1", ""},
    {"2", ""},
    {"3", ""},
    {"4", ""},
    {"5", ""},
    {"6", ""},
    {"7", ""},
    {"8", ""},
    {"9", ""},
    {"0", ""},
    {"equals", "Keys: Enter"},
    {"decimal point", "Keys: ."},
    {"divide", "Keys: / on the numeric pad"},
    {"multiply", "Keys: * on the numeric pad"},
    {"minus", "Keys: - on the numeric pad"},
    {"plus", "Keys: + on the numeric pad"},
    {"clear entry", "Keys: C, Page Up, Home"},
    {"all clear", "Keys: A, Page Down, End"},
    {"backspace", "Keys: B, Delete, Backspace"},
    {"background picture on or off", "Switches between the picture and plain buttons"},
    {"memory add", "Keys: P, Up"},
    {"memory subtract", "Keys: M, Down"},
    {"memory recall", "Keys: R, Right"},
    {"memory clear", "Keys: D, K, Left"},
    {"change sign", "Keys: Space, Insert"},
    {"help", "Shows the keyboard keys. Keys: H, Help"},
    {"key colour", "Chooses the colour of the key captions"},
    {"load picture", "Opens a BMP or JPEG picture as the background"},
    {"default picture", "Draws the default background picture again"},
}};

// A label paints its caption itself: read it live, as Qt does for its own
// labels. A label with an accessible name of its own (a display) keeps that
// name and offers its text as the value.
class TLabelAccessible : public QAccessibleWidget {
 public:
  explicit TLabelAccessible(TLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    const auto* label = static_cast<const TLabel*>(widget());
    switch (t) {
      case QAccessible::Name: {
        const QString name = label->accessibleName();
        return name.isEmpty() ? label->Caption() : name;
      }
      case QAccessible::Value:
        return label->Caption();
      default:
        return QAccessibleWidget::text(t);
    }
  }
};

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
  return nullptr;
}

// An interface made before the factory was there (a screen reader asking
// while the window was built) would stay cached with the wrong role.
void DropStaleInterface(QWidget* widget, QAccessible::Role role) {
  if (widget == nullptr || !QAccessible::isActive()) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  if (iface != nullptr && iface->role() != role) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  }
}

void Name(QWidget* widget, const QString& name, const QString& description = {}) {
  if (widget == nullptr) return;
  widget->setAccessibleName(name);
  widget->setAccessibleDescription(description);
}

}  // namespace

QString KeyAccessibleName(int number) {
  if (number < 1 || number >= static_cast<int>(kKeyTexts.size())) return {};
  return QString::fromUtf8(kKeyTexts[static_cast<size_t>(number)].Name);
}

void SetAccessibleNames(TForm5& form) {
  static const bool installed = [] {
    QAccessible::installFactory(ControlFactory);
    return true;
  }();
  (void)installed;

  for (int number = 1; number < static_cast<int>(kKeyTexts.size()); ++number) {
    const TKeyText& key = kKeyTexts[static_cast<size_t>(number)];
    Name(form.SpeedButtonByNumber(number), QString::fromUtf8(key.Name), QString::fromUtf8(key.Description));
  }

  Name(form.Label1, QStringLiteral("Main display"), QStringLiteral("The number being entered or the result"));
  Name(form.Label2, QStringLiteral("Operator"), QStringLiteral("The last operator pressed"));
  Name(form.Label3, QStringLiteral("Memory"), QStringLiteral("The memory register"));
  Name(form.Panel3, QStringLiteral("Help"), QStringLiteral("The keyboard keys of the calculator"));
  Name(form.Button1, QStringLiteral("OK"), QStringLiteral("Hides the help. Keys: Enter"));
  Name(form.Image1, QStringLiteral("Background picture"));
  Name(form.RxGradientCaption1, form.windowTitle());
  if (form.RxGradientCaption1 != nullptr) {
    const std::array<std::pair<const char*, const char*>, 3> buttons{{
        {"MinimizeButton", "Minimize"}, {"MaximizeButton", "Maximize"}, {"CloseButton", "Close"}}};
    for (const auto& [object, name] : buttons) {
      Name(form.RxGradientCaption1->findChild<QToolButton*>(QLatin1StringView(object)), QString::fromUtf8(name));
    }
  }

  for (int number = 1; number <= 37; ++number) DropStaleInterface(form.LabelByNumber(number), QAccessible::StaticText);
  for (QWidget* panel : {static_cast<QWidget*>(form.Panel1), static_cast<QWidget*>(form.Panel2),
                         static_cast<QWidget*>(form.Panel3)}) {
    DropStaleInterface(panel, QAccessible::Pane);
  }
  DropStaleInterface(form.Image1, QAccessible::Graphic);
  DropStaleInterface(form.RxGradientCaption1, QAccessible::TitleBar);
}
