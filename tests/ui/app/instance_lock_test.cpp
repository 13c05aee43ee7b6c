// The single-instance lock: one holder at a time, gone with its process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/app/instance_lock.h"

namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/rumoka-lock-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts a child that takes the lock, reports whether it got it, and waits
  // to be killed.
  pid_t StartHolder(bool* gotLock) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      InstanceLock lock(dir_);
      const char held = lock.Held() ? '1' : '0';
      if (write(fds[1], &held, 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(fds[1]);
    char held = '0';
    EXPECT_EQ(read(fds[0], &held, 1), 1);
    close(fds[0]);
    *gotLock = held == '1';
    return pid;
  }

  static void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }

  std::string dir_;
};

TEST_F(InstanceLockTest, SecondCopyIsRefusedUntilTheHolderHasEnded) {
  bool childGotLock = false;
  const pid_t holder = StartHolder(&childGotLock);
  ASSERT_TRUE(childGotLock);
  {
    InstanceLock second(dir_);
    EXPECT_TRUE(second.HeldElsewhere());
    EXPECT_FALSE(second.Held());
  }
  // Killed, not closed: the kernel drops the lock with the process.
  Kill(holder);
  InstanceLock next(dir_);
  EXPECT_TRUE(next.Held());
  EXPECT_FALSE(next.HeldElsewhere());
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "Single Instance Program.lock"));
}

TEST_F(InstanceLockTest, LockOutlivesItsObjectUntilTheProcessEnds) {
  {
    InstanceLock first(dir_);
    ASSERT_TRUE(first.Held());
  }
  // A copy started while this one is closing is refused too.
  InstanceLock second(dir_);
  EXPECT_TRUE(second.HeldElsewhere());
}

TEST_F(InstanceLockTest, UnusableLockFileMeansRunningWithoutLock) {
  // A link planted in place of the lock file is not followed.
  const fs::path target = fs::path(dir_) / "elsewhere";
  fs::create_symlink(target, fs::path(dir_) / "Single Instance Program.lock");
  InstanceLock lock(dir_);
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(lock.HeldElsewhere());
  EXPECT_FALSE(fs::exists(target));

  InstanceLock missing(dir_ + "/no/such/dir");
  EXPECT_FALSE(missing.Held());
  EXPECT_FALSE(missing.HeldElsewhere());
}

TEST_F(InstanceLockTest, DirectoryIsTheRuntimeDirOrAPrivateFallback) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";

  chmod(dir_.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  EXPECT_EQ(InstanceLock::DefaultDirectory(), dir_);

  // Others may write there: not ours to trust.
  chmod(dir_.c_str(), 0777);
  const std::string fallback = "/tmp/rumoka-" + std::to_string(geteuid());
  EXPECT_EQ(InstanceLock::DefaultDirectory(), fallback);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(InstanceLock::DefaultDirectory(), fallback);
  struct stat st {};
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  if (saved) setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}

}  // namespace
