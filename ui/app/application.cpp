#include "ui/app/application.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>

#include "ui/report/app_title.h"
#include "ui/report/error_box.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverReportingFailures(event, [&] { return QApplication::notify(receiver, event); });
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
