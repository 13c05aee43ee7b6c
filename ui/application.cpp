#include "ui/application.h"

#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <optional>

#include "ui/error_box.h"

namespace {

std::optional<QString>& StoredTitle() {
  static std::optional<QString> title;
  return title;
}

// Whether showing a modal box now would run an event loop inside painting.
bool IsPaintingEvent(const QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
      return true;
    default:
      return false;
  }
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverReportingFailures(event, [&] { return QApplication::notify(receiver, event); });
}

bool DeliverReportingFailures(const QEvent* event, const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (...) {
    // The queued call copies this pointer, which keeps the exception alive after the catch block
    // has ended.
    std::exception_ptr failure = std::current_exception();
    if (event && IsPaintingEvent(event) && qApp) {
      // The box's own event loop must not run inside a paint: report once
      // the paint is over.
      QMetaObject::invokeMethod(
          qApp, [failure] { ShowException(failure); }, Qt::QueuedConnection);
    } else {
      ShowException(failure);
    }
    return false;
  }
}

QString TApplication::Title() {
  if (StoredTitle()) return *StoredTitle();
  return TitleFromExecutable(QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                          : QString());
}

void TApplication::SetTitle(const QString& title) { StoredTitle() = title; }

QString TApplication::TitleFromExecutable(const QString& path) {
  QString name = QFileInfo(path).fileName();
  if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
  // The first character stays as it is; only the rest is lowered.
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}

QTranslator* InstallQtTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Already a child of app, it would otherwise stay there unused until app is destroyed.
    delete translator;
    return nullptr;
  }
  app.installTranslator(translator);
  return translator;
}
