// Saving the background without ever losing the previous file: the new BMP
// goes to a temporary file in the same folder and replaces the old one by a
// rename only once it is written whole and synced.
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "base/errors.h"
#include "picture/bmp_writer.h"
#include "ui/background/save_background.h"
#include "ui/background/file_io.h"

using picture_io::MessagePath;
using picture_io::NativePath;
using picture_io::UniqueFd;

namespace {

[[noreturn]] void ThrowCreateError(const QString& path) {
  throw EFCreateError(msg::Format(msg::kFCreateError, MessagePath(path)));
}

[[noreturn]] void ThrowWriteError() { throw EWriteError(std::string(msg::kWriteError)); }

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

// The temporary file. Where the file system allows, it has no name until it
// is complete, so a save killed while writing leaves nothing behind; it gets
// one just before the rename. Otherwise it is a hidden file in the same
// folder, removed unless it was renamed into place.
class TempFile {
 public:
  TempFile(std::string folder, const std::string& name) : folder_(std::move(folder)), name_(name) {
    if (::access("/proc/self/fd", X_OK) == 0)
      fd_ = UniqueFd(::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    if (fd_.Get() >= 0) return;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = NextName();
      fd_ = UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      if (fd_.Get() >= 0 || errno != EEXIST) break;
    }
    if (fd_.Get() < 0) path_.clear();
  }
  ~TempFile() {
    if (!path_.empty()) {
      fd_ = UniqueFd();
      ::unlink(path_.c_str());
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool IsOpen() const { return fd_.Get() >= 0; }
  int Fd() const { return fd_.Get(); }
  // Gives an unnamed file its hidden name, which it needs for the rename.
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
  // Puts the named, closed file in place of target.
  bool RenameTo(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::string NextName() const {
    static std::atomic<unsigned> counter{0};
    return folder_ + "." + name_ + "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) +
           ".tmp";
  }

  std::string folder_, name_;
  std::string path_;  // empty while the file has no name
  UniqueFd fd_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

void SaveBackground(const TImage& image, const QString& path) {
  const Raster* bitmap = image.Bitmap();
  if (bitmap == nullptr) return;  // never drawn: any old file stays

  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodeBmp(*bitmap);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(std::string(msg::kOutOfMemory));
  }

  std::string target = NativePath(path);
  if (target.empty()) ThrowCreateError(path);
  struct stat old {};
  bool replacing = false;
  if (::lstat(target.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      // Replace the file the link names, as writing through the link would.
      if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
        if (::lstat(target.c_str(), &old) != 0) ThrowCreateError(path);
      }
    }
    if (!S_ISLNK(old.st_mode)) {
      // Only a regular file is ever replaced. A read-only one stays: the
      // rename would get past its mode, so test the mode itself as well
      // (root may write any file but still honours a file with no write bit).
      if (!S_ISREG(old.st_mode)) ThrowCreateError(path);
      if (::access(target.c_str(), W_OK) != 0 ||
          (::geteuid() == 0 && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
        ThrowCreateError(path);
      }
      replacing = true;
    }
  }

  const std::string::size_type slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  IgnoreFileSizeSignal ignoreSignal;
  TempFile temp(folder, name);
  if (!temp.IsOpen()) ThrowCreateError(path);
  // Keep the old file's permissions; a new file gets 0644 less the umask.
  if (replacing) ::fchmod(temp.Fd(), old.st_mode & 0777);
  if (!WriteAll(temp.Fd(), bytes.data(), bytes.size())) ThrowWriteError();
  if (::fsync(temp.Fd()) != 0) ThrowWriteError();
  if (!temp.Name()) ThrowCreateError(path);
  if (!temp.Close()) ThrowWriteError();
  if (!temp.RenameTo(target)) ThrowCreateError(path);

  // Make the rename itself last across a crash; failing here loses nothing.
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}
