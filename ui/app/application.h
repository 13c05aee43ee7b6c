#pragma once
// The application object: Qt's application with an event delivery that
// never lets a failure cross Qt's event loop (DeliverReportingFailures in
// ui/report/error_box.h). The title its boxes show is ui/report/app_title.h.

#include <QApplication>
#include <QTranslator>

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  // Catches whatever leaves the receiver's handler and reports it in the error box.
  bool notify(QObject* receiver, QEvent* event) override;
};

// Installs Qt's own translations (the colour and file dialogs, the message
// boxes' buttons) for the desktop's language; the translator, owned by
// `app`, or null when Qt has none for that language.
QTranslator* InstallQtTranslations(QCoreApplication& app);
