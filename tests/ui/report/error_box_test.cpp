// The error box: what a failure that leaves an event handler shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "ui/app/application.h"
#include "ui/report/app_title.h"
#include "ui/report/error_box.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct Report {
  QString Caption;
  QString Text;
};

// Collects what the box would have shown.
// These tests throw through Qt's own frames on purpose, to prove the last
// resort in notify(); Qt does not clean up on that path, so what it leaks
// there is expected. The window itself reports before a failure reaches Qt.
class QtLeaksExpected {
 public:
#if defined(__SANITIZE_ADDRESS__)
  QtLeaksExpected() { __lsan_disable(); }
  ~QtLeaksExpected() { __lsan_enable(); }
#endif
};

class ErrorBoxTest : public ::testing::Test {
 protected:
  QtLeaksExpected leaks_expected_;
  void SetUp() override {
    SetApplicationTitle(QStringLiteral("るもか電卓"));
    previous_ = SetErrorReporter([this](const QString& caption, const QString& text) {
      reports_.push_back({caption, text});
    });
  }
  void TearDown() override { SetErrorReporter(previous_); }

  std::vector<Report> reports_;
  ErrorReporter previous_;
};

// A widget whose handlers fail the way the calculator's do.
class FailingWidget : public QWidget {
 protected:
  void mousePressEvent(QMouseEvent*) override { throw ZeroDivideError(std::string(msg::kZeroDivide)); }
  void paintEvent(QPaintEvent*) override { throw JpegDecodeError(msg::Format(msg::kJpegError, "41")); }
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
  FailingWidget widget;
  QMouseEvent press = MouseEvent(QEvent::MouseButtonPress);
  bool delivered = true;
  // The delivery Application::notify makes for every event.
  EXPECT_NO_THROW(
      delivered = DeliverReportingFailures(&press, [&] { return QApplication::sendEvent(&widget, &press); }));
  EXPECT_FALSE(delivered);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].Caption, QStringLiteral("るもか電卓"));
  EXPECT_EQ(reports_[0].Text, QStringLiteral("0 による浮動小数点数除算."));

  // The same through the application object itself, where the tests run in one.
  if (qobject_cast<Application*>(qApp)) {
    EXPECT_NO_THROW(QApplication::sendEvent(&widget, &press));
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[1].Text, QStringLiteral("0 による浮動小数点数除算."));
  }
}

TEST_F(ErrorBoxTest, FailureWhilePaintingIsShownAfterThePaint) {
  FailingWidget widget;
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
  ShowException(std::make_exception_ptr(FileCreateError(msg::Format(msg::kFCreateError, "/x/QOBAGRP.bmp"))));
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
  ShowException(std::make_exception_ptr(ZeroDivideError(std::string(msg::kZeroDivide))));
  EXPECT_EQ(grabberDuringReport, nullptr);
}

}  // namespace
