// ReadSome: a signal that interrupts a read must not end it, and a failing
// read must surface as the program's read error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "base/errors.h"
#include "base/read_some.h"

namespace {

std::atomic<bool> interrupted{false};
void OnAlarm(int) { interrupted = true; }

}  // namespace

TEST(ReadSome, ReadInterruptedBySignalGoesOn) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // No SA_RESTART: the blocked read() returns EINTR when the alarm arrives.
  struct sigaction alarm {
  }, previous{};
  alarm.sa_handler = OnAlarm;
  sigemptyset(&alarm.sa_mask);
  ASSERT_EQ(::sigaction(SIGALRM, &alarm, &previous), 0);

  // The writer blocks SIGALRM, so the signal lands on the reading thread,
  // and writes only after the read has been interrupted.
  sigset_t alarmOnly;
  sigemptyset(&alarmOnly);
  sigaddset(&alarmOnly, SIGALRM);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &alarmOnly, nullptr), 0);
  interrupted = false;
  std::thread writer([&] {
    while (!interrupted) std::this_thread::yield();
    ASSERT_EQ(::write(fds[1], "ok", 2), 2);
  });
  ASSERT_EQ(::pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr), 0);

  itimerval timer{};
  timer.it_value.tv_usec = 20000;
  ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);
  char buffer[8] = {};
  std::size_t got = 0;
  EXPECT_NO_THROW(got = ReadSome(fds[0], buffer, sizeof buffer));
  writer.join();
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(std::string(buffer, got), "ok");

  ::sigaction(SIGALRM, &previous, nullptr);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(ReadSome, EndOfFileAndFailure) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[1]);
  char buffer[4];
  EXPECT_EQ(ReadSome(fds[0], buffer, sizeof buffer), 0u);
  ::close(fds[0]);

  // A descriptor open for writing only cannot be read (EBADF).
  int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(out, 0);
  try {
    ReadSome(out, buffer, sizeof buffer);
    ADD_FAILURE() << "no failure";
  } catch (const ReadError& e) {
    EXPECT_EQ(e.Message(), msg::kReadError);
  }
  ::close(out);
}
