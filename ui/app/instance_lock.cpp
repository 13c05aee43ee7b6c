#include "ui/app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ui/desktop/folders.h"

namespace {

// A directory that only this user can write and that is not a link to
// somewhere else, so nobody can plant or steal the lock file.
bool IsPrivateDirectory(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string InstanceLock::DefaultDirectory() {
  if (const std::string runtime = RuntimeDir().string(); !runtime.empty() && IsPrivateDirectory(runtime))
    return runtime;
  const std::string fallback = "/tmp/rumoka-" + std::to_string(geteuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateDirectory(fallback) ? fallback : std::string();
}

InstanceLock::InstanceLock(std::string directory) {
  if (directory.empty()) directory = DefaultDirectory();
  if (directory.empty()) return;
  const std::string path = directory + "/" + kName + ".lock";
  // O_NOFOLLOW: a link planted in place of the file is no lock of ours.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    fd_ = fd;
    return;
  }
  held_elsewhere_ = errno == EWOULDBLOCK;
  close(fd);
}
