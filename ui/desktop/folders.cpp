/*
 * Finds the user's base folders and the running executable, and makes missing folders. ConfigHome
 * and DataHome go through BaseFolder, which prefers the environment variable and falls back on
 * HomeDir. The path lookups return an empty path for "unknown", which callers must test before
 * appending a name. The environment is read anew at each call, while a found executable path is
 * kept.
 */
#include "ui/desktop/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values all count as missing; an empty one fails because its first
  // character is the terminator.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

fs::path HomeDir() {
  if (std::optional<fs::path> home = AbsoluteVariable("HOME")) return *home;
  // The entry belongs to the C library and a later lookup may overwrite it, so the folder is
  // copied into the returned path.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

// The XDG base folder `variable` names, else `fallback` in the home folder.
fs::path BaseFolder(const char* variable, const char* fallback) {
  if (std::optional<fs::path> folder = AbsoluteVariable(variable)) return *folder;
  const fs::path home = HomeDir();
  // An empty home joined with ".config" would give a relative path, resolved against the current
  // folder.
  return home.empty() ? fs::path() : home / fallback;
}

}  // namespace

fs::path ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

fs::path DataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

fs::path RuntimeDir() { return AbsoluteVariable("XDG_RUNTIME_DIR").value_or(fs::path()); }

fs::path ExecutablePath() {
  const auto find = [] {
    std::error_code ec;
    // With an error code the call does not throw; a failure leaves the path empty and leads to
    // Qt's answer.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (exe.empty() && QCoreApplication::instance() != nullptr)
      exe = fs::path(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    return exe;
  };
  static const fs::path decided = find();
  // The static is set once, even to an empty path. After such a failure each call searches again,
  // which can succeed once the application object exists.
  return decided.empty() ? find() : decided;
}

QByteArray ExecutableDir() {
  const QByteArray exe(ExecutablePath().c_str());
  const qsizetype slash = exe.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  // "/run" has its only slash at 0 and would be cut to nothing; "/opt/app/run" becomes "/opt/app"
  // below.
  if (slash == 0) return QByteArrayLiteral("/");
  return exe.left(slash);
}

void MakeMissingFolders(const fs::path& folder) {
  const std::string native = folder.native();
  // From the first component on, relative or absolute.
  for (std::string::size_type slash = 0; !native.empty() && slash != std::string::npos;) {
    // Searching from slash + 1 skips a leading "/": "/a/b" makes "/a", then finds no slash and
    // makes the whole "/a/b".
    slash = native.find('/', slash + 1);
    ::mkdir(native.substr(0, slash).c_str(), 0700);
  }
}
