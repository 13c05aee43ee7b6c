// The error box: what a failure that leaves an event handler shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "ui/app/application.h"
#include "ui/report/error_box.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct TReport {
  QString Caption;
  QString Text;
};

// Collects what the box would have shown.
// These tests throw through Qt's own frames on purpose, to prove the last
// resort in notify(); Qt does not clean up on that path, so what it leaks
// there is expected. The window itself reports before a failure reaches Qt.
class TQtLeaksExpected {
 public:
#if defined(__SANITIZE_ADDRESS__)
  TQtLeaksExpected() { __lsan_disable(); }
  ~TQtLeaksExpected() { __lsan_enable(); }
#endif
};

class ErrorBoxTest : public ::testing::Test {
 protected:
  TQtLeaksExpected leaks_expected_;
  void SetUp() override {
    TApplication::SetTitle(QStringLiteral("るもか電卓"));
    previous_ = SetErrorReporter([this](const QString& caption, const QString& text) {
      reports_.push_back({caption, text});
    });
  }
  void TearDown() override { SetErrorReporter(previous_); }

  std::vector<TReport> reports_;
  TErrorReporter previous_;
};

// A widget whose handlers fail the way the calculator's do.
class TFailingWidget : public QWidget {
 protected:
  void mousePressEvent(QMouseEvent*) override { throw EZeroDivide(std::string(msg::kZeroDivide)); }
  void paintEvent(QPaintEvent*) override { throw EJPEG(msg::Format(msg::kJpegError, "41")); }
};

QMouseEvent MouseEvent(QEvent::Type type) {
  return QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
}

TEST(ErrorText, DotIsAppendedAfterCharactersSortingAfterThePoint) {
  const std::pair<std::string, std::string> rows[] = {
      {"0 による浮動小数点数除算", "0 による浮動小数点数除算."},
      {"浮動小数点数のｵｰﾊﾞｰﾌﾛｰ", "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ."},  // half-width katakana too
      {"JPEG error #41", "JPEG error #41."},
      {"abc.", "abc."},
      {"abc ", "abc "},
      {"abc-", "abc-"},   // "-" (45) sorts before "."
      {"abc/", "abc/."},  // "/" (47) after it
      {"", ""},
      {"Win32 ｴﾗｰ。ｺｰﾄﾞ: 8.\nNot enough memory", "Win32 ｴﾗｰ。ｺｰﾄﾞ: 8.\nNot enough memory."},
  };
  for (const auto& [message, shown] : rows) {
    EXPECT_EQ(ErrorText(message), shown) << message;
  }
}

TEST_F(ErrorBoxTest, FailureInAnEventHandlerReachesTheBoxAndGoesNoFurther) {
  TFailingWidget widget;
  QMouseEvent press = MouseEvent(QEvent::MouseButtonPress);
  bool delivered = true;
  // The delivery TApplication::notify makes for every event.
  EXPECT_NO_THROW(
      delivered = DeliverReportingFailures(&press, [&] { return QApplication::sendEvent(&widget, &press); }));
  EXPECT_FALSE(delivered);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].Caption, QStringLiteral("るもか電卓"));
  EXPECT_EQ(reports_[0].Text, QStringLiteral("0 による浮動小数点数除算."));

  // The same through the application object itself, where the tests run in one.
  if (qobject_cast<TApplication*>(qApp)) {
    EXPECT_NO_THROW(QApplication::sendEvent(&widget, &press));
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[1].Text, QStringLiteral("0 による浮動小数点数除算."));
  }
}

TEST_F(ErrorBoxTest, FailureWhilePaintingIsShownAfterThePaint) {
  TFailingWidget widget;
  QPaintEvent paint(QRect(0, 0, 10, 10));
  DeliverReportingFailures(&paint, [&] { return QApplication::sendEvent(&widget, &paint); });
  EXPECT_TRUE(reports_.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].Text, QStringLiteral("JPEG error #41."));
}

TEST_F(ErrorBoxTest, OtherFailuresShowTheirOwnText) {
  ShowException(std::make_exception_ptr(std::bad_alloc()));
  ShowException(std::make_exception_ptr(std::runtime_error("disk full")));
  ShowException(std::make_exception_ptr(EFCreateError(msg::Format(msg::kFCreateError, "/x/QOBAGRP.bmp"))));
  ShowException(nullptr);
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].Text, QStringLiteral("ﾒﾓﾘが足りません."));
  EXPECT_EQ(reports_[1].Text, QStringLiteral("disk full."));
  EXPECT_EQ(reports_[2].Text, QStringLiteral("ﾌｧｲﾙ /x/QOBAGRP.bmp を作成できません."));
}

TEST_F(ErrorBoxTest, MouseGrabIsReleasedBeforeTheBox) {
  QWidget widget;
  widget.resize(20, 20);
  widget.show();
  widget.grabMouse();
  ASSERT_EQ(QWidget::mouseGrabber(), &widget);
  QWidget* grabberDuringReport = &widget;
  SetErrorReporter([&](const QString&, const QString&) { grabberDuringReport = QWidget::mouseGrabber(); });
  ShowException(std::make_exception_ptr(EZeroDivide(std::string(msg::kZeroDivide))));
  EXPECT_EQ(grabberDuringReport, nullptr);
}

TEST(ApplicationTitle, MadeFromTheExecutableName) {
  const std::pair<const char*, const char*> rows[] = {
      {"/usr/bin/rumoka-calc", "rumoka-calc"},
      {"C:/APPS/CALC.EXE", "Calc"},
      {"/opt/My.Calc.bin", "My"},
      {"/opt/my.calc.bin", "my"},
      {"RUMOKA", "Rumoka"},
      {"/opt/ÄBC.x", "Äbc"},
  };
  for (const auto& [path, title] : rows) {
    EXPECT_EQ(TApplication::TitleFromExecutable(QString::fromUtf8(path)), QString::fromUtf8(title));
  }
}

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
