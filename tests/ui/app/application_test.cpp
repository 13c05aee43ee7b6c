// The application object's side of the desktop's language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "tests/ui/program_translation.h"
#include "ui/accessibility/accessibility.h"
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

// What the Japanese translation lacks stays English: today the screen
// reader's words are English under every locale.
TEST(ProgramTranslation, MissingTextsStayEnglish) {
  const ProgramTranslationScope japanese(QLocale(QLocale::Japanese, QLocale::Japan));
  ASSERT_TRUE(japanese.Loaded());
  EXPECT_EQ(ScreenReaderText("multiply"), "multiply");
  EXPECT_EQ(QCoreApplication::translate("ScreenReader", "Copied %1").arg("42"), "Copied 42");
  EXPECT_EQ(QCoreApplication::translate("TitleBar", "Close"), "Close");
  EXPECT_EQ(QCoreApplication::translate("WindowMenu", "&Close"), QString::fromUtf8("閉じる(&C)"));
}

}  // namespace
