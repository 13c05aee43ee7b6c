#include "ui/background/picture_paths.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "ui/background/file_io.h"

namespace {

QString JoinPath(const QString& dir, const char* name) {
  return dir.endsWith(u'/') ? dir + QLatin1String(name) : dir + u'/' + QLatin1String(name);
}

}  // namespace

QString UserDataDir() {
  const std::filesystem::path base = DataHome();
  return base.empty() ? QString() : JoinPath(QFile::decodeName(base.c_str()), "rumoka-calc");
}

QString ChooseSavedBackgroundDir(const QString& exeDir, const QString& userDir) {
  const std::string native = picture_io::NativePath(exeDir);
  if (userDir.isEmpty() ||
      (!native.empty() && ::faccessat(AT_FDCWD, native.c_str(), W_OK | X_OK, AT_EACCESS) == 0))
    return exeDir;
  return userDir;
}

QString SavedBackgroundDir() {
  static const QString decided = ChooseSavedBackgroundDir(ExecutableDir(), UserDataDir());
  return decided;
}

QString SavedBackgroundPath(const QString& dir) { return JoinPath(dir, "QOBAGRP.bmp"); }

QString DefaultPicturePath(const QString& dir) { return JoinPath(dir, "QOBAG01.bmp"); }
