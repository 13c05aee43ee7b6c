/*
 * Hands each event delivery to the failure reporter as a callable, and loads Qt's own texts for
 * the default locale.
 */
#include "ui/app/application.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>

#include "ui/report/error_box.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  return DeliverReportingFailures(event, [&] { return QApplication::notify(receiver, event); });
}

QTranslator* InstallQtTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  // For a German locale this looks for a catalogue such as qtbase_de.
  if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Otherwise the unused translator would stay the application's child until exit.
    delete translator;
    return nullptr;
  }
  app.installTranslator(translator);
  return translator;
}
