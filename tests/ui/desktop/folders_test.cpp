// The user's folders as the XDG rules find them, with one rule for the home
// folder, and the executable's own folder.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "ui/background/picture_paths.h"
#include "ui/desktop/folders.h"

namespace {

// Sets or unsets an environment variable for the life of the object.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Env() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(SavedBackgroundFolder, UserDataFolderFollowsXdgDataHome) {
  struct Case {
    const char *xdg, *home, *expected;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/rumoka-calc"},
      {"/data/", "/home/u", "/data/rumoka-calc"},
      {"relative/data", "/home/u", "/home/u/.local/share/rumoka-calc"},  // not absolute: ignored
      {"", "/home/u", "/home/u/.local/share/rumoka-calc"},
      {nullptr, "/home/u", "/home/u/.local/share/rumoka-calc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)"));
    Env xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(UserDataDir().toStdString(), c.expected);
  }
}

// Every lookup takes HOME only where it is absolute; a relative one would
// make the folders depend on the working folder.
TEST(Folders, XdgVariablesAndHomeCountOnlyWhereAbsolute) {
  const passwd* pw = ::getpwuid(::getuid());
  const std::string own = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
  struct Case {
    const char *xdgConfig, *xdgData, *home, *config, *data;
  };
  const std::string ownConfig = own.empty() ? "" : own + "/.config";
  const std::string ownData = own.empty() ? "" : own + "/.local/share";
  const Case cases[] = {
      {"/c", "/d", "/home/u", "/c", "/d"},
      {nullptr, nullptr, "/home/u", "/home/u/.config", "/home/u/.local/share"},
      {"c", "", "/home/u", "/home/u/.config", "/home/u/.local/share"},
      {nullptr, nullptr, "home/u", ownConfig.c_str(), ownData.c_str()},
      {nullptr, nullptr, nullptr, ownConfig.c_str(), ownData.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home ? c.home : "(no HOME)"));
    Env config("XDG_CONFIG_HOME", c.xdgConfig), data("XDG_DATA_HOME", c.xdgData), home("HOME", c.home);
    EXPECT_EQ(ConfigHome().string(), c.config);
    EXPECT_EQ(DataHome().string(), c.data);
  }
  Env relative("XDG_RUNTIME_DIR", "run/user");
  EXPECT_TRUE(RuntimeDir().empty()) << "a relative runtime folder is invalid";
  Env absolute("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(RuntimeDir(), "/run/user/1000");
}

TEST(Folders, TheExecutableIsTheRunningProgram) {
  std::error_code ec;
  const std::filesystem::path running = std::filesystem::read_symlink("/proc/self/exe", ec);
  ASSERT_FALSE(running.empty());
  EXPECT_EQ(ExecutablePath(), running);
  EXPECT_EQ(ExecutableDir().toStdString(), running.parent_path().string());
}
