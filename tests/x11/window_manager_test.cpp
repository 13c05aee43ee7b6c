// What the window asks of a window manager, with the test as the manager: a
// move only for a press whose button is still held, only of a manager that
// runs, and an undo of every fullscreen the manager makes of the window,
// whose placement keeps the window's own size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "fake_manager.h"
#include "store/ini_file.h"
#include "ui/desktop/platform.h"
#include "ui/placement/placement_store.h"
#include "ui/titlebar/title_strip.h"
#include "ui/window/calculator_window.h"
#include "wait_for.h"

namespace {

constexpr QSize kScreen(1024, 768);

class X11ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktop::OnX11()) GTEST_SKIP() << "no X server (Xvfb) for this test";
    ASSERT_TRUE(manager_.Ok()) << "another window manager runs on the display";
  }

  // The window shown in the manager's frame at 0,0, active.
  std::unique_ptr<CalculatorWindow> ShowForm() {
    auto form = std::make_unique<CalculatorWindow>();
    EXPECT_TRUE(manager_.ShowInFrame(*form));
    manager_.Focus();
    EXPECT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    return form;
  }

  // A point on the title strip, on the screen (the window is at 0,0).
  static QPoint OnStrip(const CalculatorWindow& form) { return form.TitleBar->mapTo(&form, QPoint(150, 10)); }

  size_t MoveMessages() { return manager_.Messages("_NET_WM_MOVERESIZE").size(); }

  FakeManager manager_;
};

// A press the program handles after its button is up (it was busy) asks
// the manager for nothing and moves nothing; a press held asks it to move
// the window from where the pointer is.
TEST_F(X11ManagerTest, OnlyAPressStillHeldAsksForAMove) {
  manager_.Announce();
  const std::unique_ptr<CalculatorWindow> form = ShowForm();
  TitleStrip& strip = *form->TitleBar;
  const QPoint point = OnStrip(*form);
  manager_.MovePointer(point);

  const QPointF local = strip.mapFrom(form.get(), point);
  QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(point), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&strip, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(point), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&strip, &release);
  EXPECT_EQ(MoveMessages(), 0u) << "a press whose button is up asked the manager to move the window";
  EXPECT_TRUE(manager_.MoveRequests().empty()) << "a press whose button is up moved the window";

  manager_.Press();
  EXPECT_TRUE(WaitFor([&] { return MoveMessages() == 1; })) << "a held press asked for no move";
  manager_.Release();
  const std::vector<FakeManager::Message> moves = manager_.Messages("_NET_WM_MOVERESIZE");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(QPoint(static_cast<int>(moves[0].Data[0]), static_cast<int>(moves[0].Data[1])), point);
  EXPECT_EQ(moves[0].Data[2], 8u) << "not a move by the pointer";
  EXPECT_EQ(moves[0].Data[3], 1u) << "not by the left button";
}

// The manager is asked only while the window the root names exists and
// names itself; otherwise the strip moves the window itself. A manager that
// announces itself again is asked again.
TEST_F(X11ManagerTest, TheStripAsksOnlyAManagerThatRuns) {
  manager_.Announce();
  const std::unique_ptr<CalculatorWindow> form = ShowForm();
  const QPoint point = OnStrip(*form);
  const QPoint by(40, 30);

  const auto dragByItself = [&](const char* what) {
    SCOPED_TRACE(what);
    const QPoint from = manager_.ClientOrigin();
    manager_.MovePointer(from + point);
    manager_.Press();
    manager_.MovePointer(from + point + by);
    EXPECT_TRUE(WaitFor([&] {
      return !manager_.MoveRequests().empty() && manager_.ClientOrigin() == from + by;
    })) << "the strip did not move the window itself";
    manager_.Release();
    EXPECT_EQ(MoveMessages(), 0u) << "the strip asked a manager that does not run";
  };
  manager_.LoseCheckWindow();
  dragByItself("the manager was killed: the window the root names is gone");
  manager_.Announce(/*namesItself=*/false);
  dragByItself("the window the root names is no manager's");

  manager_.Announce();
  const size_t asked = MoveMessages();
  manager_.MovePointer(manager_.ClientOrigin() + point);
  manager_.Press();
  EXPECT_TRUE(WaitFor([&] { return MoveMessages() == asked + 1; }))
      << "a manager that runs again is not asked";
  manager_.Release();
}

// A fullscreen the manager makes of the window on someone else's request is
// undone at once: the window asks the manager to take it back. Closed while
// the manager has not (yet), it saves its own size at its place before.
TEST_F(X11ManagerTest, AFullScreenIsAskedBackAndNeverSaved) {
  manager_.Announce();
  const std::unique_ptr<CalculatorWindow> form = ShowForm();
  const QPoint place(200, 150);
  manager_.MoveFrame(place, true);
  ASSERT_TRUE(WaitFor([&] { return form->pos() == place; }));
  const QSize own = form->size();

  manager_.MakeFullScreen(kScreen);
  const xcb_atom_t fullScreen = manager_.Atom("_NET_WM_STATE_FULLSCREEN");
  EXPECT_TRUE(WaitFor([&] {
    for (const FakeManager::Message& message : manager_.Messages("_NET_WM_STATE")) {
      if (message.Data[0] == 0 && (message.Data[1] == fullScreen || message.Data[2] == fullScreen))
        return true;
    }
    return false;
  })) << "the window did not ask to leave fullscreen";
  ASSERT_TRUE(WaitFor([&] { return form->size() == kScreen; })) << "Qt did not learn of the fullscreen";

  form->close();
  const IniDocument saved = IniFile(DefaultPlacementPath()).Read();
  const std::string expected = std::to_string(place.x()) + "," + std::to_string(place.y()) + "," +
                               std::to_string(place.x() + own.width()) + "," +
                               std::to_string(place.y() + own.height());
  EXPECT_EQ(saved.Get(kPlacementSection, "NormPos(1024x768)").value_or("none"), expected);
  EXPECT_EQ(saved.Get(kPlacementSection, "NormPos").value_or("none"), expected);
}

}  // namespace
