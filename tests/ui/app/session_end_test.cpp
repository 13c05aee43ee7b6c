// Signals that end the session close the window the normal way, through the
// event loop, once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <functional>
#include <vector>

#include "ui/app/session_end.h"

namespace {

class CountingWindow : public QWidget {
 public:
  int Closes = 0;
  std::function<void()> OnClose;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++Closes;
    event->accept();
    if (OnClose) OnClose();
  }
};

// Runs the application's event loop after `start` until something ends it;
// its result, or -1 when nothing did within 10 s.
int RunLoop(const std::function<void()>& start) {
  QTimer::singleShot(0, qApp, start);
  QTimer failsafe;
  failsafe.setSingleShot(true);
  QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  failsafe.start(10000);
  return QCoreApplication::exec();
}

}  // namespace

TEST(SessionEnd, EachSignalClosesTheWindowOnceAndEndsTheLoop) {
  struct Case {
    const char* name;
    std::vector<int> sent;
  };
  const Case cases[] = {
      {"SIGTERM", {SIGTERM}},
      {"SIGHUP", {SIGHUP}},
      {"SIGINT", {SIGINT}},
      {"SIGTERM twice", {SIGTERM, SIGTERM}},
      {"SIGTERM then SIGHUP", {SIGTERM, SIGHUP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingWindow window;
    window.show();
    SessionEnd end;
    end.SetWindow(&window);
    const int result = RunLoop([&] {
      for (int signal : c.sent) std::raise(signal);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(window.Closes, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(end.Closing());
  }
}

// A signal while the close itself waits (an error box of the placement save)
// changes nothing: the close goes on and ends as it would have.
TEST(SessionEnd, SignalDuringTheCloseChangesNothing) {
  CountingWindow window;
  window.show();
  SessionEnd end;
  end.SetWindow(&window);
  bool boxStayed = false;
  window.OnClose = [&] {
    QMessageBox box(QMessageBox::Critical, "t", "saving failed", QMessageBox::Ok);
    QTimer::singleShot(0, [&] {
      std::raise(SIGTERM);
      // Let the notifier see the byte; the box must stay.
      QTimer::singleShot(200, [&] {
        boxStayed = box.isVisible();
        box.accept();
      });
    });
    box.exec();
  };
  const int result = RunLoop([&] { window.close(); });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(boxStayed);
  EXPECT_EQ(window.Closes, 1);
}

// A box left open when the signal comes (a calculator error, say) is closed
// with the window; the loop ends even though the box is another top level.
TEST(SessionEnd, SignalWhileABoxIsOpenClosesBoth) {
  CountingWindow window;
  window.show();
  SessionEnd end;
  end.SetWindow(&window);
  bool boxReturned = false;
  const int result = RunLoop([&] {
    QMessageBox box(QMessageBox::Critical, "t", "0 による浮動小数点数除算.", QMessageBox::NoButton);
    box.setEscapeButton(box.addButton("OK", QMessageBox::AcceptRole));
    QTimer::singleShot(0, [] { std::raise(SIGHUP); });
    box.exec();
    boxReturned = !box.isVisible();
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(boxReturned);
  EXPECT_EQ(window.Closes, 1);
}

// Once the loop is over the program lets go of the window: a signal during
// the shutdown that follows (the background's save) does nothing, and the
// signals' own handling comes back with the instance gone.
TEST(SessionEnd, NoWindowNoClose) {
  CountingWindow window;
  window.show();
  {
    SessionEnd end;
    end.SetWindow(&window);
    end.SetWindow(nullptr);
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Closes, 0);
    EXPECT_FALSE(end.Closing());
  }
  struct sigaction current {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}
