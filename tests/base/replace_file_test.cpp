/*
 * Runs ReplaceFile on real files and checks what the target holds afterwards, which mode it has,
 * which error a refusal gives and whether anything extra stays in the folder. Each test works in
 * the fixture's own directory, made in SetUp and removed in TearDown, so Entries can list it whole
 * and a stray temporary file breaks the comparison. Read, Write and ModeOf reach the files
 * directly, so the checks do not lean on the function under test.
 */
#include "base/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// lstat does not follow links, so a link would report its own mode. The mask drops the file type
// and keeps the permission, set-id and sticky bits.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running in parallel out of each other's folders;
    // remove_all then clears what an earlier run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("rumoka-replace-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Removing entries needs write permission on the folder, which one test takes away; without
    // this line a test that ended early would make remove_all throw.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  // The folder's entries: a temporary file left behind shows here.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  }
  fs::path dir_;
};

TEST_F(ReplaceFileTest, CreatesUnderTheUmaskAndKeepsAnOldFilesMode) {
  // The umask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const std::string big(3 * 1024 * 1024 + 7, 'x');  // several writes' worth
  ASSERT_TRUE(ReplaceFile((dir_ / "new").string(), big).Ok());
  EXPECT_EQ(Read(dir_ / "new"), big);
  // With a umask of 022 this expects 0666 & ~022 = 0644.
  EXPECT_EQ(ModeOf(dir_ / "new"), 0666 & ~mask);

  Write(dir_ / "old", "old content");
  // 0640 differs from the 0644 a new file gets under the common umask 022, so finding it again
  // shows the mode came from the old file.
  fs::permissions(dir_ / "old", fs::perms(0640));
  ASSERT_TRUE(ReplaceFile((dir_ / "old").string(), "new content").Ok());
  EXPECT_EQ(Read(dir_ / "old"), "new content");
  EXPECT_EQ(ModeOf(dir_ / "old"), 0640u);

  ASSERT_TRUE(ReplaceFile((dir_ / "old").string(), "").Ok());
  EXPECT_EQ(Read(dir_ / "old"), "");
  EXPECT_EQ(Entries(), (std::set<std::string>{"new", "old"}));
}

TEST_F(ReplaceFileTest, RefusalsLeaveWhateverIsThereAlone) {
  Write(dir_ / "read-only", "kept");
  fs::permissions(dir_ / "read-only", fs::perms(0444));
  fs::create_directories(dir_ / "folder" / "inside");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  Write(dir_ / "plain", "a file, not a folder");
  // A relative link target is resolved from the link's own folder, so the test does not depend on
  // the working directory.
  fs::create_symlink("read-only", dir_ / "link-to-read-only");
  fs::create_symlink("folder", dir_ / "link-to-folder");

  struct Case {
    const char* path;
    ReplaceError error;
  };
  const Case cases[] = {
      {"read-only", ReplaceError::reReadOnly},  // root too: no write bit at all
      {"link-to-read-only", ReplaceError::reReadOnly},
      {"folder", ReplaceError::reNotAFile},
      {"link-to-folder", ReplaceError::reNotAFile},
      {"fifo", ReplaceError::reNotAFile},
      {"no/such/folder/file", ReplaceError::reCannotCreate},
      {"plain/file", ReplaceError::reCannotCreate},
  };
  const std::set<std::string> before = Entries();
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceFile((dir_ / c.path).string(), "new").Error, c.error) << c.path;
  }
  // Kept out of the table, because dir_ / "" would name the test folder itself instead of an empty
  // path.
  EXPECT_EQ(ReplaceFile("", "new").Error, ReplaceError::reCannotCreate);
  EXPECT_EQ(Entries(), before) << "something was created or left behind";
  EXPECT_EQ(Read(dir_ / "read-only"), "kept");
  EXPECT_EQ(ModeOf(dir_ / "read-only"), 0444u);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inside"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_EQ(Read(dir_ / "plain"), "a file, not a folder");
}

TEST_F(ReplaceFileTest, FolderThatMayNotBeWrittenIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  Write(dir_ / "file", "kept");
  // The file itself stays writable; only the missing write bit on its folder can cause the
  // refusal.
  fs::permissions(dir_, fs::perms(0555));
  const ReplaceResult result = ReplaceFile((dir_ / "file").string(), "new");
  fs::permissions(dir_, fs::perms(0755));
  EXPECT_EQ(result.Error, ReplaceError::reCannotCreate);
  EXPECT_EQ(result.Errno, EACCES);
  EXPECT_EQ(Read(dir_ / "file"), "kept");
}

TEST_F(ReplaceFileTest, LinksAreFollowedToTheFileTheyName) {
  fs::create_directories(dir_ / "real");
  Write(dir_ / "real" / "file", "old");
  fs::create_symlink("real/file", dir_ / "link");
  fs::create_symlink("link", dir_ / "link-to-link");
  ASSERT_TRUE(ReplaceFile((dir_ / "link-to-link").string(), "new").Ok());
  EXPECT_EQ(Read(dir_ / "real" / "file"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link-to-link"));
  EXPECT_EQ(Entries(), (std::set<std::string>{"link", "link-to-link", "real"}));

  // A link to nothing: the new file takes the link's place.
  fs::create_symlink("missing", dir_ / "dangling");
  ASSERT_TRUE(ReplaceFile((dir_ / "dangling").string(), "new").Ok());
  EXPECT_FALSE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(Read(dir_ / "dangling"), "new");
}

// A file size limit below the content: the write fails instead of the
// signal killing the process, and the old file stays whole.
TEST_F(ReplaceFileTest, WriteFailingMidwayKeepsTheOldFile) {
  Write(dir_ / "file", "old");
  const std::string path = (dir_ / "file").string();
  // The size limit is set in a child process, because a lowered hard limit cannot be raised again
  // without privilege and would hamper the tests that follow.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // 100000 bytes cannot fit under the 4096-byte limit. By default the kernel answers such a
    // write with SIGXFSZ, which ends the process; EFBIG is seen only while the signal is held off.
    const ReplaceResult result = ReplaceFile(path, std::string(100000, 'x'));
    struct sigaction now {};
    ::sigaction(SIGXFSZ, nullptr, &now);
    const bool restored = now.sa_handler == SIG_DFL;
    // _exit skips the exit handlers and stdio buffers inherited from the parent; the exit code
    // carries all three checks back.
    _exit(result.Error == ReplaceError::reWriteFailed && result.Errno == EFBIG && restored ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no write failure with EFBIG, or SIGXFSZ not restored";
  EXPECT_EQ(Read(dir_ / "file"), "old");
  EXPECT_EQ(Entries(), (std::set<std::string>{"file"}));
}

}  // namespace
