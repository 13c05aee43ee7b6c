#include "ui/app/application.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>

#include "ui/report/app_title.h"
#include "ui/report/error_box.h"

namespace {

// Whether showing a modal box now would run an event loop inside painting.
bool IsPaintingEvent(const QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater: return true;
    default: return false;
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

QString TApplication::Title() { return ApplicationTitle(); }

void TApplication::SetTitle(const QString& title) { SetApplicationTitle(title); }

QString TApplication::TitleFromExecutable(const QString& path) { return ::TitleFromExecutable(path); }

QTranslator* InstallQtTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  app.installTranslator(translator);
  return translator;
}
