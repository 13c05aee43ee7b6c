// The single-instance lock: one holder at a time, gone with its process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

// What cannot hold the lock file is passed over for the next place, the
// same for every copy, so two copies still meet at one file: a link or a
// folder in the file's place, a folder that is not the user's alone.
TEST_F(InstanceLockTest, UnusablePlaceFallsBackToTheNext) {
  const std::string fallback = dir_ + "/fallback";
  const fs::path target = fs::path(dir_) / "elsewhere";
  struct Case {
    const char* name;
    std::function<std::string()> plant;  // the place to pass over
    bool rootWrites = false;             // root writes there all the same: no case for root
  };
  const Case cases[] = {
      {"a link in the file's place",
       [&] {
         const std::string place = dir_ + "/link";
         fs::create_directory(place);
         fs::create_symlink(target, place + "/Single Instance Program.lock");
         return place;
       }},
      {"a folder in the file's place",
       [&] {
         const std::string place = dir_ + "/folder";
         fs::create_directories(place + "/Single Instance Program.lock");
         return place;
       }},
      {"a folder others may write",
       [&] {
         const std::string place = dir_ + "/shared";
         fs::create_directory(place);
         fs::permissions(place, fs::perms(0777));
         return place;
       }},
      {"another user's folder (root only: others cannot give one away)",
       [&] {
         const std::string place = dir_ + "/theirs";
         fs::create_directory(place);
         fs::permissions(place, fs::perms(0700));
         if (geteuid() != 0) return dir_ + "/shared";  // the case before, again
         EXPECT_EQ(chown(place.c_str(), 65534, 65534), 0);
         return place;
       }},
      {"a link to a folder",
       [&] {
         const std::string place = dir_ + "/folder-link";
         fs::create_directory_symlink(dir_, place);
         return place;
       }},
      {"a folder that cannot be written",
       [&] {
         const std::string place = dir_ + "/read-only";
         fs::create_directory(place);
         fs::permissions(place, fs::perms(0500));
         return place;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootWrites && geteuid() == 0) continue;
    const std::string passed = c.plant();
    {
      InstanceLock first(std::vector<std::string>{passed, fallback});
      EXPECT_TRUE(first.Held());
      EXPECT_EQ(first.Failure(), "");
      InstanceLock second(std::vector<std::string>{passed, fallback});
      EXPECT_TRUE(second.HeldElsewhere());
    }
    EXPECT_TRUE(fs::is_regular_file(fallback + "/Single Instance Program.lock"));
    EXPECT_EQ(fs::status(fallback).permissions(), fs::perms(0700));
    EXPECT_FALSE(fs::exists(target));
    fs::remove_all(fallback);
  }
}

// Where no place is left, the program runs without a lock and says why.
TEST_F(InstanceLockTest, NoPlaceLeftIsSaid) {
  fs::create_directories(fs::path(dir_) / "Single Instance Program.lock");
  const std::string file = dir_ + "/plain";
  fs::create_directory(file + "-dir");
  { std::ofstream(file) << "x"; }
  InstanceLock lock(std::vector<std::string>{dir_, file + "/under"});
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(lock.HeldElsewhere());
  EXPECT_EQ(lock.Failure(),
            "rumoka-calc: no single-instance lock (" + dir_ +
                "/Single Instance Program.lock: Is a directory; " + file +
                "/under: not a folder of this user's alone): a second copy would not be refused\n");
}

// $XDG_RUNTIME_DIR first, then /tmp/rumoka-<uid>, then the data folder.
TEST_F(InstanceLockTest, PlacesAreTheRuntimeDirThenPrivateFallbacks) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";
  const char* savedData = std::getenv("XDG_DATA_HOME");
  const std::string savedDataValue = savedData ? savedData : "";
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
  const std::string tmp = "/tmp/rumoka-" + std::to_string(geteuid());
  EXPECT_EQ(InstanceLock::DefaultPlaces(), (std::vector<std::string>{dir_, tmp, dir_ + "/data/rumoka-calc"}));
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(InstanceLock::DefaultPlaces(), (std::vector<std::string>{tmp, dir_ + "/data/rumoka-calc"}));
  if (saved) setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  if (savedData) {
    setenv("XDG_DATA_HOME", savedDataValue.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
