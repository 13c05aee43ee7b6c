// What a screen reader is told to speak, on either of the program's ways
// (ui/accessibility/accessibility.h): Qt's announcement events where Qt has
// them, the status bar's notification as it shows otherwise.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/accessibility/accessibility.h"

class AnnouncementsHeard : public QObject {
 public:
  AnnouncementsHeard() {
    qApp->installEventFilter(this);
#if RUMOKA_ANNOUNCEMENT_EVENTS
    current_ = this;
    previous_ = QAccessible::installUpdateHandler(&Update);
#endif
  }
  ~AnnouncementsHeard() override {
#if RUMOKA_ANNOUNCEMENT_EVENTS
    QAccessible::installUpdateHandler(previous_);
    current_ = nullptr;
#endif
    qApp->removeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(watched);
      if (iface != nullptr && iface->role() == QAccessible::Notification) {
        Shown.push_back(static_cast<QWidget*>(watched));
        Heard.push_back(iface->text(QAccessible::Name).toStdString());
      }
    }
    return false;
  }

  void Clear() {
    Shown.clear();
    Heard.clear();
#if RUMOKA_ANNOUNCEMENT_EVENTS
    Events.clear();
#endif
  }

  // The notifications that showed (none where Qt announces), and every text in order.
  std::vector<QWidget*> Shown;
  std::vector<std::string> Heard;
#if RUMOKA_ANNOUNCEMENT_EVENTS
  // The announcement events, as Qt would pass them to the accessibility bus.
  std::vector<QObject*> Events;  // the source of each

 private:
  static void Update(QAccessibleEvent* event) {
    if (current_ != nullptr && event->type() == QAccessible::Announcement) {
      const auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
      current_->Heard.push_back(announcement->message().toStdString());
      current_->Events.push_back(announcement->object());
    }
    if (previous_ != nullptr) previous_(event);
  }
  static inline AnnouncementsHeard* current_ = nullptr;
  static inline QAccessible::UpdateHandler previous_ = nullptr;
#endif
};
