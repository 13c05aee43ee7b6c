#include "base/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "base/unique_fd.h"
#include "base/write_all.h"

namespace {

// While it lives, a write past RLIMIT_FSIZE fails with EFBIG instead of
// killing the program with SIGXFSZ.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    active_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  ~IgnoreFileSizeSignal() {
    if (active_) ::sigaction(SIGXFSZ, &previous_, nullptr);
  }
  IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
  IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

 private:
  struct sigaction previous_ {};
  bool active_ = false;
};

// The temporary file: unnamed until it is complete where the file system
// allows, else a hidden file in the same folder. Removed unless renamed.
class TempFile {
 public:
  TempFile(std::string folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {
    // Naming an unnamed file later goes through /proc.
    if (::access("/proc/self/fd", X_OK) == 0)
      fd_.Reset(::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd_.Get() >= 0) return;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = NextName();
      fd_.Reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd_.Get() >= 0 || errno != EEXIST) break;
    }
    if (fd_.Get() < 0) {
      error_ = errno;
      path_.clear();
    }
  }
  ~TempFile() {
    fd_.Reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool IsOpen() const { return fd_.Get() >= 0; }
  int OpenError() const { return error_; }
  int Get() const { return fd_.Get(); }

  // Gives an unnamed file its hidden name, which the rename needs.
  bool Name() {
    if (!path_.empty()) return true;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = NextName();
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        path_ = std::move(candidate);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  bool Close() { return ::close(fd_.Release()) == 0; }
  bool RenameTo(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::string NextName() const {
    static std::atomic<unsigned> counter{0};
    return folder_ + "." + name_ + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter.fetch_add(1)) + ".tmp";
  }

  std::string folder_, name_;
  std::string path_;  // empty while the file has no name
  UniqueFd fd_;
  int error_ = 0;
};

ReplaceResult Failure(ReplaceError error, int number = errno) { return {error, number}; }

}  // namespace

ReplaceResult ReplaceFile(const std::string& path, std::string_view content) {
  if (path.empty()) return Failure(ReplaceError::reCannotCreate, ENOENT);

  std::string target = path;
  struct stat old {};
  bool replacing = false;
  if (::lstat(target.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      // The file the link names is replaced; a link to nothing is replaced itself.
      if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
        if (::lstat(target.c_str(), &old) != 0) return Failure(ReplaceError::reCannotCreate);
      }
    }
    if (!S_ISLNK(old.st_mode)) {
      if (!S_ISREG(old.st_mode)) return Failure(ReplaceError::reNotAFile, 0);
      if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return Failure(ReplaceError::reReadOnly);
      if (::geteuid() == 0 && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Failure(ReplaceError::reReadOnly, 0);
      replacing = true;
    }
  }

  const std::string::size_type slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  IgnoreFileSizeSignal ignore_signal;
  TempFile temp(folder, name);
  if (!temp.IsOpen()) return Failure(ReplaceError::reCannotCreate, temp.OpenError());
  if (replacing) ::fchmod(temp.Get(), old.st_mode & 0777);
  if (const int error = WriteAll(temp.Get(), content)) return Failure(ReplaceError::reWriteFailed, error);
  // The data must be on disk before the rename makes it the file.
  if (::fsync(temp.Get()) != 0) return Failure(ReplaceError::reWriteFailed);
  if (!temp.Name()) return Failure(ReplaceError::reCannotCreate);
  if (!temp.Close()) return Failure(ReplaceError::reWriteFailed);
  if (!temp.RenameTo(target)) return Failure(ReplaceError::reCannotRename);

  // Make the rename itself last across a crash; failing here loses nothing.
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
  return {};
}
