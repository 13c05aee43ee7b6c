// Saving the background for the next start: where the saved background lives
// (beside the executable in the user's own folder that nobody else may
// write, else in the user's data folder, made private when first saved
// into), the file's format, and what every way out of a save leaves of the
// old file. The data folder's lookup is
// tests/ui/desktop/folders_test.cpp.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "picture_files.h"
#include "ui/background/draw_picture.h"
#include "ui/background/picture_paths.h"
#include "ui/background/save_background.h"
#include "ui/background/startup_picture.h"

namespace {

int ModeOf(const QByteArray& path) {
  struct stat st {};
  if (stat(path.constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

}  // namespace

TEST(SavedBackgroundFolder, BesideTheExecutableOnlyInTheUsersOwnUnsharedFolder) {
  QTemporaryDir root;
  const QByteArray top = QFile::encodeName(root.path()), user = top + "/data/rumoka-calc";
  struct Case {
    const char* name;
    int mode;  // -1: no such folder
    bool othersOwn;
    bool beside;
  } cases[] = {
      {"own", 0755, false, true},
      {"private", 0700, false, true},
      {"group-writable", 0775, false, false},
      {"world-writable", 0777, false, false},
      {"like-tmp", 01777, false, false},
      {"read-only", 0555, false, geteuid() == 0},  // root writes anywhere
      {"gone", -1, false, false},
      {"another-users", 0755, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray exeDir = top + '/' + c.name;
    if (c.mode >= 0) {
      ASSERT_EQ(mkdir(exeDir.constData(), 0700), 0);
      ASSERT_EQ(chmod(exeDir.constData(), mode_t(c.mode)), 0);
    }
    if (c.othersOwn) {
      // Another owner needs root to arrange; without it the case proves nothing.
      if (geteuid() != 0) continue;
      ASSERT_EQ(chown(exeDir.constData(), 65534, 65534), 0);
    }
    EXPECT_EQ(ChooseSavedBackgroundDir(exeDir, user), c.beside ? exeDir : user);
    // No home: nowhere else to go.
    EXPECT_EQ(ChooseSavedBackgroundDir(exeDir, QByteArray()), exeDir);
    if (c.mode >= 0) chmod(exeDir.constData(), 0755);
  }
}

TEST(SavedBackgroundFolder, SaveMakesTheMissingFoldersPrivateAndNothingWithoutABackground) {
  QTemporaryDir root;
  // A folder whose name is not UTF-8 is still the folder it names.
  const QByteArray share = QFile::encodeName(root.path()) +
                           "/sh\xff"
                           "are";
  const QByteArray dir = share + "/rumoka-calc";
  BackgroundImage image;
  SaveBackgroundForNextStart(image, dir);
  EXPECT_EQ(ModeOf(share), -1) << "a folder made for nothing to save";

  image.Canvas();                   // the white background
  const mode_t oldMask = umask(0);  // the folders are private whatever the umask
  SaveBackgroundForNextStart(image, dir);
  umask(oldMask);
  EXPECT_NE(ModeOf(SavedBackgroundPath(dir)), -1);
  EXPECT_EQ(ModeOf(share), 0700);
  EXPECT_EQ(ModeOf(dir), 0700);
  EXPECT_EQ(ModeOf(QFile::encodeName(QFile::decodeName(share))), -1) << "saved under a name Qt made up";

  BackgroundImage next;
  DrawStartupPicture(next, dir, QFile::encodeName(root.filePath("no-default-here")));
  ASSERT_TRUE(next.HasBitmap());
  EXPECT_EQ(next.Bitmap()->pixels, image.Bitmap()->pixels);
}

TEST(SavedBackgroundFolder, TheBuildTreeKeepsItBesideTheExecutable) {
  EXPECT_EQ(SavedBackgroundDir(), ExecutableDir());
}

namespace {

using namespace picture_files;

// The save format and the file's fate on every way out of SaveBackground.
class SaveTest : public BackgroundTest {
 protected:
  QString saved() const { return QFile::decodeName(SavedBackgroundPath(QFile::encodeName(dir.path()))); }
  QStringList Entries() const {
    QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
  }
  // A background in place and an old saved file holding `old`.
  void Prepare(std::string_view old) {
    DrawBitmapFile(WriteBmp("p.bmp", Pattern()), image);
    WriteFile(saved(), old);
  }
};

TEST_F(SaveTest, SavedFileHasTheDepthsSizeAndDrawsBackPixelForPixel) {
  DrawBitmapFile(WriteBmp("p.bmp", Pattern()), image);
  SaveBackground(image, QFile::encodeName(saved()));
  const Bytes file = ReadFile(saved());
  const std::map<int, std::size_t> sizeByDepth{{8, 113558}, {16, 225014}, {24, 337494}, {32, 449974}};
  EXPECT_EQ(file.size(), sizeByDepth.at(DisplayDepth()));
  EXPECT_EQ(file, EncodeBmp(*image.Bitmap()));
  EXPECT_EQ(Entries(), QStringList({"QOBAGRP.bmp", "p.bmp"}));

  BackgroundImage next;
  DrawStartupPicture(next, QFile::encodeName(dir.path()));
  ASSERT_TRUE(next.HasBitmap());
  EXPECT_EQ(next.Bitmap()->pixels, image.Bitmap()->pixels);
}

TEST_F(SaveTest, NoBackgroundWritesNothing) {
  WriteFile(saved(), "old");
  SaveBackground(image, QFile::encodeName(saved()));
  SaveBackground(image, QFile::encodeName(Path("none.bmp")));
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));
  EXPECT_FALSE(QFile::exists(Path("none.bmp")));
}

TEST_F(SaveTest, UnwritablePlaceKeepsTheOldFile) {
  Prepare("old");
  ASSERT_EQ(chmod(saved().toUtf8().constData(), 0444), 0);
  EXPECT_EQ(FailureOf<FileCreateError>([&] { SaveBackground(image, QFile::encodeName(saved())); }),
            msg::Format(msg::kFCreateError, saved().toStdString()));
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));

  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
  const QString missingFolder = Path("no/such/folder/QOBAGRP.bmp");
  for (const QString& path : {Path("folder.bmp"), missingFolder}) {
    EXPECT_EQ(FailureOf<FileCreateError>([&] { SaveBackground(image, QFile::encodeName(path)); }),
              msg::Format(msg::kFCreateError, path.toStdString()));
  }
  EXPECT_TRUE(QFileInfo(Path("folder.bmp")).isDir());
  EXPECT_EQ(Entries(), QStringList({"QOBAGRP.bmp", "folder.bmp", "p.bmp"}));
}

TEST_F(SaveTest, ReadOnlyFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  Prepare("old");
  ASSERT_EQ(chmod(dir.path().toUtf8().constData(), 0555), 0);
  EXPECT_EQ(FailureOf<FileCreateError>([&] { SaveBackground(image, QFile::encodeName(saved())); }),
            msg::Format(msg::kFCreateError, saved().toStdString()));
  chmod(dir.path().toUtf8().constData(), 0755);
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));
}

TEST_F(SaveTest, WriteFailingMidwayKeepsTheOldFile) {
  Prepare("old");
  const QString path = saved();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit far below the BMP's: the write stops at it.
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string failure =
        FailureOf<WriteError>([&] { SaveBackground(image, QFile::encodeName(path)); });
    _exit(failure == msg::kWriteError ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no EWriteError with its message";
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));
  EXPECT_EQ(Entries(), QStringList({"QOBAGRP.bmp", "p.bmp"}));  // no temporary left
}

}  // namespace
