#include "ui/app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ui/desktop/folders.h"

namespace {

// A folder that only this user can write and that is not a link to
// somewhere else, so nobody can plant or steal the lock file.
bool IsPrivateDirectory(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::vector<std::string> InstanceLock::DefaultPlaces() {
  std::vector<std::string> places;
  if (const std::string runtime = RuntimeDir().string(); !runtime.empty()) places.push_back(runtime);
  places.push_back("/tmp/rumoka-" + std::to_string(geteuid()));
  if (const std::string data = DataHome().string(); !data.empty()) places.push_back(data + "/rumoka-calc");
  return places;
}

InstanceLock::InstanceLock(std::vector<std::string> places) {
  std::string reasons;
  for (const std::string& place : places) {
    const std::string why = TryPlace(place);
    if (why.empty()) return;
    reasons += (reasons.empty() ? "" : "; ") + why;
  }
  failure_ = "rumoka-calc: no single-instance lock (" +
             (reasons.empty() ? std::string("no folder for it") : reasons) +
             "): a second copy would not be refused\n";
}

std::string InstanceLock::TryPlace(const std::string& folder) {
  if (folder.empty()) return "no folder";
  if (!IsPrivateDirectory(folder)) {
    // The fallbacks are ours to make; $XDG_RUNTIME_DIR, made by the session,
    // is never made here.
    if (folder != RuntimeDir().string()) MakeMissingFolders(folder);
    if (!IsPrivateDirectory(folder)) return folder + ": not a folder of this user's alone";
  }
  const std::string path = folder + "/" + kName + ".lock";
  // O_NOFOLLOW: a link planted in place of the file is no lock of ours.
  // O_NONBLOCK: nor is a FIFO, which must not hang the start.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return path + ": " + std::strerror(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return path + ": not a regular file";
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    fd_ = fd;
    return {};
  }
  const int error = errno;
  close(fd);
  if (error == EWOULDBLOCK) {
    held_elsewhere_ = true;
    return {};
  }
  return path + ": " + std::strerror(error);
}
