#pragma once
// The application object: Qt's application with an event delivery that
// never lets a failure cross Qt's event loop (DeliverReportingFailures in
// ui/report/error_box.h). The title its boxes show is ui/report/app_title.h.

#include <QApplication>
#include <QLocale>
#include <QString>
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

// The folder of the program's own translations (rumoka-calc_LANG.qm):
// translations/ beside the executable, in the build tree and installed alike.
QString ProgramTranslationsDir();

// Loads the program's translation for `locale` from `dir` into
// `translator`; false, and the English texts stay, when there is none.
bool LoadProgramTranslation(QTranslator& translator, const QLocale& locale = QLocale(),
                            const QString& dir = ProgramTranslationsDir());

// Installs the program's own translation (its menus, the screen reader's
// words) for the desktop's language; the translator, owned by `app`, or null
// when there is none, and the texts stay English.
QTranslator* InstallProgramTranslations(QCoreApplication& app);
