#pragma once
// The single-instance lock "Single Instance Program": a kernel file lock on a
// file of that name in the user's runtime directory. The kernel drops it when
// the process ends, however it ends, so a killed copy leaves nothing behind.

#include <string>

class InstanceLock {
 public:
  static constexpr const char* kName = "Single Instance Program";

  // Looks for and takes the lock in one atomic step, in `directory`, or in the
  // user's runtime directory when `directory` is empty.
  explicit InstanceLock(std::string directory = {});
  // The descriptor is left open on purpose: the lock goes with the process,
  // so that a copy started while this one is closing is refused too.
  ~InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Another process holds the lock: this copy must not run.
  bool HeldElsewhere() const { return held_elsewhere_; }
  // This process holds the lock (false also when the lock file could not be
  // made: the program then runs without a lock). Only the tests ask: they
  // check with it that the lock is taken, refused and given back.
  bool Held() const { return fd_ >= 0; }

  // The directory that holds the lock file: $XDG_RUNTIME_DIR, or else
  // /tmp/rumoka-<uid>, made private to the user. Empty when neither is usable.
  static std::string DefaultDirectory();

 private:
  int fd_ = -1;
  bool held_elsewhere_ = false;
};
