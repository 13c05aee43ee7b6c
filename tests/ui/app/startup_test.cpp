// The messages Qt logs while the application object is made are held back
// and then go out as they would have, from whichever thread logged them.
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <thread>
#include <vector>

#include "ui/app/startup.h"

namespace {

std::atomic<int> g_passed{0};

void CountMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (text.startsWith(QStringLiteral("held "))) ++g_passed;
}

TEST(StartupGuard, HoldsMessagesFromEveryThreadAndLosesNone) {
  constexpr int kThreads = 8, kEach = 2000;
  g_passed = 0;
  const QtMessageHandler outer = qInstallMessageHandler(CountMessage);
  std::vector<std::thread> loggers;
  {
    startup::Guard guard;
    for (int t = 0; t < kThreads; ++t) {
      loggers.emplace_back([t] {
        for (int i = 0; i < kEach; ++i) qInfo("held %d %d", t, i);
      });
    }
    for (std::thread& logger : loggers) logger.join();
    EXPECT_EQ(g_passed, 0) << "passed on while the guard lived";
  }
  EXPECT_EQ(g_passed, kThreads * kEach);
  qInstallMessageHandler(outer);
}

}  // namespace
