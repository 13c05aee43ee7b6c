// Signals that end the session close the window the normal way, through the
// event loop, once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/errors.h"
#include "ui/app/session_end.h"
#include "ui/report/error_box.h"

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

// What is written to standard error while one lives.
class CapturedStandardError {
 public:
  CapturedStandardError() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    ::dup2(::fileno(file_), STDERR_FILENO);
  }
  ~CapturedStandardError() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::fclose(file_);
  }
  // Our lines only: Qt's platform plugin has its own say.
  std::string Lines() const {
    std::string text, line;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) {
      line += static_cast<char>(c);
      if (c != '\n') continue;
      if (line.starts_with("rumoka-calc: ")) text += line;
      line.clear();
    }
    return text;
  }

 private:
  std::FILE* file_;
  int saved_;
};

// A signal while the close waits for a click on a box about a failed save
// (a logout after the close box): the box goes, its message and every later
// report go to standard error, and nothing waits for a click any more.
TEST(SessionEnd, SignalDuringTheCloseDismissesItsBoxAndReportsOnStandardError) {
  const CapturedStandardError captured;
  CountingWindow window;
  window.show();
  bool boxed = false;
  {
    SessionEnd end;
    end.SetWindow(&window);
    window.OnClose = [&] {
      QTimer::singleShot(0, [] { std::raise(SIGTERM); });
      ShowException(std::make_exception_ptr(IniFileError("calc.INI に書き込めません")));
    };
    const int result = RunLoop([&] { window.close(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(window.Closes, 1);
    EXPECT_TRUE(ReportingToStandardError());
    // The background's save after the loop: no box, not even a test's.
    const ErrorReporter previous = SetErrorReporter([&](const QString&, const QString&) { boxed = true; });
    ShowException(std::make_exception_ptr(FileCreateError("ﾌｧｲﾙ /x/QOBAGRP.bmp を作成できません")));
    SetErrorReporter(previous);
  }
  EXPECT_FALSE(boxed);
  EXPECT_FALSE(ReportingToStandardError()) << "left on after the watch ended";
  EXPECT_EQ(captured.Lines(),
            "rumoka-calc: calc.INI に書き込めません.\n"
            "rumoka-calc: ﾌｧｲﾙ /x/QOBAGRP.bmp を作成できません.\n");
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
