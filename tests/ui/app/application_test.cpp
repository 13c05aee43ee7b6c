// The application object's side of the desktop's language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "ui/app/application.h"

namespace {

// Qt's dialog texts follow the desktop's language; an unknown one leaves
// them as they are.
TEST(QtTranslations, FollowTheDesktopLanguage) {
  const QLocale saved;
  const QString english = QStringLiteral("&Basic colors");
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  QTranslator* japanese = InstallQtTranslations(*qApp);
  if (!japanese) {
    QLocale::setDefault(saved);
    GTEST_SKIP() << "Qt's Japanese translation is not installed in "
                 << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
  }
  const QString translated = QCoreApplication::translate("QColorDialog", "&Basic colors");
  QCoreApplication::removeTranslator(japanese);
  delete japanese;
  EXPECT_NE(translated, english);
  EXPECT_FALSE(translated.isEmpty());

  QLocale::setDefault(QLocale(QLocale::Zulu));
  EXPECT_EQ(InstallQtTranslations(*qApp), nullptr);
  EXPECT_EQ(QCoreApplication::translate("QColorDialog", "&Basic colors"), english);
  QLocale::setDefault(saved);
}

}  // namespace
