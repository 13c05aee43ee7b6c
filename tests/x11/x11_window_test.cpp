// The window's position bookkeeping on a real X server, with the test as the
// window manager: reading where the manager put the window must never ask
// to move it, and must leave Qt, and the placement saved, with the place the
// server has.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "fake_manager.h"
#include "ui/desktop/platform.h"
#include "ui/desktop/x11_window.h"
#include "ui/placement/placement_store.h"
#include "ui/window/calculator_window.h"
#include "wait_for.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class X11PositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktop::OnX11()) GTEST_SKIP() << "no X server (Xvfb) for this test";
    ASSERT_TRUE(manager_.Ok()) << "another window manager runs on the display";
  }
  FakeManager manager_;
};

// Caught mid-placement (in its frame at 0,0), then placed with and without
// the manager's notice: every reading leaves Qt with the server's place, and
// none asks to move the window.
TEST_F(X11PositionTest, ReadingThePlaceNeverMovesTheWindow) {
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.setFixedSize(200, 120);
  window.move(300, 200);
  ASSERT_TRUE(manager_.ShowInFrame(window));

  struct Step {
    const char* what;
    QPoint frame;
    bool notify;
  };
  const Step steps[] = {{"in its frame at 0,0", {0, 0}, false},
                        {"placed with the manager's notice", {412, 324}, true},
                        {"moved without a notice", {150, 90}, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    manager_.MoveFrame(step.frame, step.notify);
    EXPECT_EQ(x11::SyncPosition(window), std::optional<QPoint>(step.frame));
    EXPECT_TRUE(WaitFor([&] { return window.pos() == step.frame; }))
        << "Qt has " << window.pos().x() << "," << window.pos().y();
    EXPECT_EQ(window.windowHandle()->position(), step.frame);
    EXPECT_EQ(manager_.ClientOrigin(), step.frame);
    EXPECT_TRUE(manager_.MoveRequests().empty()) << "the program asked to move its window";
  }
}

// The whole window as KWin treats it: activated while still in its frame at
// 0,0, then placed where the program asked (centred); it stays there, and
// the placement saved at close is where the server has it, even when Qt was
// told nothing of a later move.
TEST_F(X11PositionTest, ActivationAndCloseKeepThePlaceTheManagerGave) {
  auto form = std::make_unique<CalculatorWindow>();
  ASSERT_TRUE(manager_.ShowInFrame(*form));
  const QPoint centred((1024 - form->width()) / 2, (768 - form->height()) / 2);

  manager_.Focus();
  ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
  EXPECT_TRUE(WaitFor([&] { return form->pos() == QPoint(0, 0); }))
      << "activation left Qt with a stale place";
  manager_.MoveFrame(centred, true);
  EXPECT_TRUE(WaitFor([&] { return form->pos() == centred; }));
  EXPECT_EQ(manager_.ClientOrigin(), centred);
  EXPECT_TRUE(manager_.MoveRequests().empty()) << "activation asked to move the window";

  const QPoint later(60, 40);
  manager_.MoveFrame(later, false);
  form->close();
  EXPECT_TRUE(manager_.MoveRequests().empty()) << "closing asked to move the window";
  const QSize size = form->frameGeometry().size();
  const std::string expected = "NormPos(1024x768)=60,40," + std::to_string(later.x() + size.width()) + "," +
                               std::to_string(later.y() + size.height());
  EXPECT_NE(ReadFile(DefaultPlacementPath().string()).find(expected), std::string::npos)
      << ReadFile(DefaultPlacementPath().string());
}

}  // namespace
