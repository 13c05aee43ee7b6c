#pragma once
// The application object: Qt's application with the program's title and an
// event delivery that never lets a failure cross Qt's event loop
// (DeliverReportingFailures in ui/report/error_box.h).

#include <QApplication>
#include <QString>
#include <QTranslator>

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  // Catches whatever leaves the receiver's handler and reports it in the error box.
  bool notify(QObject* receiver, QEvent* event) override;

  // The application title: the caption of every error box. Until it is set,
  // the executable's file name cut at its first ".", with every character
  // after the first in lower case ("rumoka-calc", "CALC.EXE" -> "Calc").
  static QString Title();
  static void SetTitle(const QString& title);

  // The title made from an executable's path.
  static QString TitleFromExecutable(const QString& path);
};

// Installs Qt's own translations (the colour and file dialogs, the message
// boxes' buttons) for the desktop's language; the translator, owned by
// `app`, or null when Qt has none for that language.
QTranslator* InstallQtTranslations(QCoreApplication& app);
