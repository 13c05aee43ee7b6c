#include "ui/background/picture_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

QByteArray JoinPath(const QByteArray& dir, const char* name) {
  return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

}  // namespace

QByteArray UserDataDir() {
  const std::filesystem::path base = DataHome();
  return base.empty() ? QByteArray() : JoinPath(QByteArray(base.c_str()), "rumoka-calc");
}

QByteArray ChooseSavedBackgroundDir(const QByteArray& exeDir, const QByteArray& userDir) {
  if (userDir.isEmpty()) return exeDir;
  // Where group or others may write, another user could plant the saved
  // file's name as a link to one of ours for the close to replace.
  struct stat st {};
  const bool own = !exeDir.isEmpty() && ::stat(exeDir.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                   st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
                   ::faccessat(AT_FDCWD, exeDir.constData(), W_OK | X_OK, AT_EACCESS) == 0;
  return own ? exeDir : userDir;
}

QByteArray SavedBackgroundDir() {
  static const QByteArray decided = ChooseSavedBackgroundDir(ExecutableDir(), UserDataDir());
  return decided;
}

QByteArray SavedBackgroundPath(const QByteArray& dir) { return JoinPath(dir, "QOBAGRP.bmp"); }

QByteArray DefaultPicturePath(const QByteArray& dir) { return JoinPath(dir, "QOBAG01.bmp"); }
