// The window's own frame (border and gradient title bar around the fixed
// client area) and the placement store wired to its show, close and destroy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "ui/titlebar/title_strip.h"
#include "ui/window/calculator_window.h"
#include "wait_for.h"

namespace fs = std::filesystem;

namespace {

TEST(WindowFrame, FixedClientUnderTheTitleBarInsideTheBorder) {
  CalculatorWindow form;
  form.show();
  ASSERT_TRUE(WaitFor([&] { return form.windowHandle()->isExposed(); }));

  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(flags & Qt::FramelessWindowHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("るもか電卓"));

  TitleStrip* caption = form.TitleBar;
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->isVisible());
  EXPECT_EQ(caption->DisplayedCaption(), QString::fromUtf8("るもか電卓"));

  const int border = CalculatorWindow::kBorderWidth;
  ASSERT_GT(border, 0);
  EXPECT_EQ(caption->geometry(), QRect(border, border, 380, caption->height()));
  EXPECT_EQ(form.Client->geometry(), QRect(border, border + caption->height(), 380, 296));
  // Nothing else takes room: the outer size is client, title bar and border.
  const QSize outer(380 + 2 * border, 296 + caption->height() + 2 * border);
  EXPECT_EQ(form.size(), outer);
  EXPECT_EQ(form.frameGeometry().size(), outer) << "centring and placement see the whole window";
  EXPECT_EQ(form.minimumSize(), outer);
  EXPECT_EQ(form.maximumSize(), outer);

  // The border is drawn: its outer bottom-right edge is the palette's shadow.
  const QImage image = form.grab().toImage();
  const QRgb shadow = form.palette().color(QPalette::Shadow).rgb();
  EXPECT_EQ(image.pixel(outer.width() - 1, outer.height() / 2), shadow);
  EXPECT_EQ(image.pixel(outer.width() / 2, outer.height() - 1), shadow);
}

TEST(WindowFrame, TitleBarTakesNoKeysAndMinimisesTheWindow) {
  CalculatorWindow form;
  form.show();
  ASSERT_TRUE(WaitFor([&] { return form.windowHandle()->isExposed(); }));
  form.activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &form; }));

  // A click on the title bar, then a digit: the calculator gets it.
  const QPoint at(60, form.TitleBar->height() / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, form.TitleBar->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.TitleBar, &event);
  }
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
  QApplication::sendEvent(&form, &press);
  EXPECT_EQ(form.GetMainText(), "7");

  form.TitleBar->findChild<QToolButton*>("MinimizeButton")->click();
  EXPECT_TRUE(form.isMinimized());
  form.showNormal();
  EXPECT_FALSE(form.isMinimized());
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class WindowPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A file as a save on this screen would have written it.
  void WritePlacement(int left, int top, int showCmd) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen->geometry().size();
    const std::string suffix = "(" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ")";
    std::ofstream(ini_) << "[TForm5]\nShowCmd=" << showCmd
                        << "\nPixelsPerInch=" << std::lround(screen->logicalDotsPerInch()) << "\nNormPos"
                        << suffix << "=" << left << "," << top << ",900,900\n";
  }

  // A window with its store in the test folder, failures collected.
  std::unique_ptr<CalculatorWindow> NewForm() {
    auto form = std::make_unique<CalculatorWindow>();
    form->Placement.SetIniPath(ini_);
    form->ReportFailureHook = [this](std::exception_ptr failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const Exception& e) {
        reported_.push_back(e.Message());
      }
    };
    return form;
  }

  fs::path dir_ = fs::temp_directory_path() / ("rumoka-form5-placement-" + std::to_string(::getpid()));
  fs::path ini_ = dir_ / "rumoka-calc.INI";
  std::vector<std::string> reported_;
};

TEST_F(WindowPlacementTest, ShownAtTheStoredPlaceAndSavedAtClose) {
  WritePlacement(40, 50, 1);
  auto form = NewForm();
  const QSize outer = form->size();
  form->show();
  EXPECT_TRUE(form->PlacementApplied);
  EXPECT_EQ(form->pos(), QPoint(40, 50));
  EXPECT_EQ(form->size(), outer) << "the stored right and bottom are not used";
  EXPECT_EQ(form->Client->size(), QSize(380, 296));

  form->move(70, 90);
  form->close();
  EXPECT_FALSE(form->isVisible());
  const std::string saved = ReadAll(ini_);
  EXPECT_NE(saved.find("\nShowCmd=1\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nNormPos=70,90," + std::to_string(70 + outer.width()) + "," +
                       std::to_string(90 + outer.height()) + "\n"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("\nVisible=0\n"), std::string::npos) << saved;
  form.reset();
  EXPECT_EQ(ReadAll(ini_), saved) << "no second save at destruction";
  EXPECT_TRUE(reported_.empty());
}

// Fullscreen, as a desktop's shortcut or task bar asks for it, is taken back
// at once: the window keeps its size and place, and saves them.
TEST_F(WindowPlacementTest, FullScreenIsTakenBack) {
  auto form = NewForm();
  const QSize outer = form->size();
  form->show();
  form->move(70, 90);
  form->setWindowState(Qt::WindowFullScreen);
  EXPECT_TRUE(WaitFor([&] { return form->windowState() == Qt::WindowNoState; }));
  EXPECT_TRUE(WaitFor([&] { return form->geometry() == QRect(QPoint(70, 90), outer); }))
      << form->geometry().x() << "," << form->geometry().y() << " " << form->width() << "x" << form->height();
  form->close();
  EXPECT_NE(ReadAll(ini_).find("\nNormPos=70,90," + std::to_string(70 + outer.width()) + "," +
                               std::to_string(90 + outer.height()) + "\n"),
            std::string::npos)
      << ReadAll(ini_);
}

TEST_F(WindowPlacementTest, WithoutCloseTheSaveComesAtDestruction) {
  auto form = NewForm();
  form->show();
  EXPECT_FALSE(form->PlacementApplied) << "no file: centred";
  form.reset();
  EXPECT_NE(ReadAll(ini_).find("\nVisible=1\n"), std::string::npos);
}

TEST_F(WindowPlacementTest, StoredMinimisedStartsMinimised) {
  WritePlacement(40, 50, 2);
  auto form = NewForm();
  form->show();
  EXPECT_TRUE(WaitFor([&] { return form->isMinimized(); }));
  EXPECT_EQ(form->pos(), QPoint(40, 50));
}

// What cannot be read counts as missing at start, without a message; the
// saves are still tried, and refused, so it is never overwritten.
TEST_F(WindowPlacementTest, UnreadableFileStartsCentredAndIsNeverOverwritten) {
  fs::create_directories(ini_ / "inside");  // exists, cannot be read as a file
  auto form = NewForm();
  form->show();
  EXPECT_TRUE(reported_.empty()) << "reported at start: " << reported_.front();
  EXPECT_FALSE(form->PlacementApplied);
  EXPECT_TRUE(form->isVisible());
  form->close();
  const std::string message = ini_.string() + " に書き込めません";
  EXPECT_EQ(reported_, std::vector<std::string>{message});
  form.reset();
  EXPECT_EQ(reported_, (std::vector<std::string>{message, message})) << "no retry at destruction";
  EXPECT_TRUE(fs::is_directory(ini_ / "inside"));
}

TEST_F(WindowPlacementTest, FailedCloseSaveIsReportedAndRetriedOnce) {
  auto form = NewForm();
  form->show();
  fs::create_directories(ini_ / "inside");  // the write must fail, even as root
  form->close();
  EXPECT_FALSE(form->isVisible()) << "the window closes all the same";
  const std::string message = ini_.string() + " に書き込めません";
  EXPECT_EQ(reported_, std::vector<std::string>{message});
  form.reset();
  EXPECT_EQ(reported_, (std::vector<std::string>{message, message}));
}

}  // namespace
