// Widget tests on a real X server: a private Xvfb of their own, on which
// the tests play the window manager, and Qt's xcb platform. Where no Xvfb
// can start, the program runs offscreen and every test skips.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

// Starts Xvfb on a free display; its pid, or 0.
pid_t StartXvfb(std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const std::string fd = std::to_string(fds[1]);
  // -terminate: the server ends with its last client, so a test program
  // that crashes leaves no server behind.
  const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen",    "0",
                        "1024x768x24", "-nolisten",  "tcp",      "-terminate", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  // Xvfb writes the display number once it accepts clients.
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  char c = 0;
  while (spawned == 0 && poll(&wait, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (spawned != 0) return 0;
  if (number.empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 0;
  }
  display = ":" + number;
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  std::string pattern = (std::filesystem::temp_directory_path() / "rumoka-x11-tests-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::filesystem::path config = pattern;
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);

  std::string display;
  const pid_t xvfb = StartXvfb(display);
  if (xvfb) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  } else {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  unsetenv("WAYLAND_DISPLAY");

  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (xvfb) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(config, ec);
  return result;
}
