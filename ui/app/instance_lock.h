#pragma once
// The single-instance lock "Single Instance Program": a kernel file lock on a
// file of that name in a folder private to the user. The kernel drops it when
// the process ends, however it ends, so a killed copy leaves nothing behind.

#include <string>
#include <vector>

class InstanceLock {
 public:
  static constexpr const char* kName = "Single Instance Program";

  // Looks for and takes the lock in one atomic step, in the first of
  // `places` (folders) that can hold the lock file: one that is not the
  // user's own folder, or where a folder, a link or anything but a regular
  // file stands in the file's place, or that cannot be written, is passed
  // over for the next. Every copy tries the same places in the same order,
  // so they meet at the same file.
  explicit InstanceLock(std::vector<std::string> places);
  explicit InstanceLock(std::string directory)
      : InstanceLock(std::vector<std::string>{std::move(directory)}) {}
  InstanceLock() : InstanceLock(DefaultPlaces()) {}
  // The descriptor is left open on purpose: the lock goes with the process,
  // so that a copy started while this one is closing is refused too.
  ~InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Another process holds the lock: this copy must not run.
  bool HeldElsewhere() const { return held_elsewhere_; }
  // This process holds the lock (false also when no place could hold it:
  // the program then runs without a lock).
  // Only the tests ask: they check with it that the lock is taken, refused and
  // given back.
  bool Held() const { return fd_ >= 0; }
  // Where no place could hold the lock: one line for stderr that says why
  // for each; empty otherwise.
  const std::string& Failure() const { return failure_; }

  // $XDG_RUNTIME_DIR, then /tmp/rumoka-<uid>, then <data home>/rumoka-calc;
  // the latter two are made private to the user where missing.
  static std::vector<std::string> DefaultPlaces();

 private:
  // Empty when the lock was taken or is held elsewhere; why not, otherwise.
  std::string TryPlace(const std::string& folder);

  int fd_ = -1;
  bool held_elsewhere_ = false;
  std::string failure_;
};
