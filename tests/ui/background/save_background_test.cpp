// Saving the background for the next start: where the saved background lives
// (beside the executable where the user may write, else in the user's data
// folder, made private when first saved into), the file's format, and what
// every way out of a save leaves of the old file. The data folder's lookup is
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

int ModeOf(const QString& path) {
  struct stat st {};
  if (stat(path.toUtf8().constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

}  // namespace

TEST(SavedBackgroundFolder, BesideTheExecutableWhereverItCanBeWritten) {
  QTemporaryDir root;
  const QString writable = root.filePath("app"), readOnly = root.filePath("system"),
                missing = root.filePath("gone"), user = root.filePath("data/rumoka-calc");
  ASSERT_TRUE(QDir().mkdir(writable));
  ASSERT_TRUE(QDir().mkdir(readOnly));
  ASSERT_EQ(chmod(readOnly.toUtf8().constData(), 0555), 0);

  EXPECT_EQ(ChooseSavedBackgroundDir(writable, user), writable);
  EXPECT_EQ(ChooseSavedBackgroundDir(missing, user), user);
  EXPECT_EQ(ChooseSavedBackgroundDir(readOnly, QString()), readOnly);  // no home: nowhere else to go
  if (geteuid() != 0) {                                                // root writes anywhere
    EXPECT_EQ(ChooseSavedBackgroundDir(readOnly, user), user);
  }
  chmod(readOnly.toUtf8().constData(), 0755);

  // The build tree this test runs from can be written: nothing changes there.
  EXPECT_EQ(SavedBackgroundDir(), ExecutableDir());
}

TEST(SavedBackgroundFolder, SaveMakesTheMissingFoldersPrivateAndNothingWithoutABackground) {
  QTemporaryDir root;
  const QString dir = root.filePath("share/rumoka-calc");
  BackgroundImage image;
  SaveBackgroundForNextStart(image, dir);
  EXPECT_FALSE(QFileInfo::exists(root.filePath("share"))) << "a folder made for nothing to save";

  image.Canvas();                   // the white background
  const mode_t oldMask = umask(0);  // the folders are private whatever the umask
  SaveBackgroundForNextStart(image, dir);
  umask(oldMask);
  EXPECT_TRUE(QFileInfo(SavedBackgroundPath(dir)).isFile());
  EXPECT_EQ(ModeOf(root.filePath("share")), 0700);
  EXPECT_EQ(ModeOf(dir), 0700);

  BackgroundImage next;
  DrawStartupPicture(next, dir, root.filePath("no-default-here"));
  ASSERT_TRUE(next.HasBitmap());
  EXPECT_EQ(next.Bitmap()->pixels, image.Bitmap()->pixels);
}

namespace {

using namespace picture_files;

// The save format and the file's fate on every way out of SaveBackground.
class SaveTest : public BackgroundTest {
 protected:
  QString saved() const { return SavedBackgroundPath(dir.path()); }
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
  SaveBackground(image, saved());
  const Bytes file = ReadFile(saved());
  const std::map<int, std::size_t> sizeByDepth{{8, 113558}, {16, 225014}, {24, 337494}, {32, 449974}};
  EXPECT_EQ(file.size(), sizeByDepth.at(DisplayDepth()));
  EXPECT_EQ(file, EncodeBmp(*image.Bitmap()));
  EXPECT_EQ(Entries(), QStringList({"QOBAGRP.bmp", "p.bmp"}));

  BackgroundImage next;
  DrawStartupPicture(next, dir.path());
  ASSERT_TRUE(next.HasBitmap());
  EXPECT_EQ(next.Bitmap()->pixels, image.Bitmap()->pixels);
}

TEST_F(SaveTest, NoBackgroundWritesNothing) {
  WriteFile(saved(), "old");
  SaveBackground(image, saved());
  SaveBackground(image, Path("none.bmp"));
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));
  EXPECT_FALSE(QFile::exists(Path("none.bmp")));
}

TEST_F(SaveTest, UnwritablePlaceKeepsTheOldFile) {
  Prepare("old");
  ASSERT_EQ(chmod(saved().toUtf8().constData(), 0444), 0);
  EXPECT_EQ(FailureOf<FileCreateError>([&] { SaveBackground(image, saved()); }),
            msg::Format(msg::kFCreateError, saved().toStdString()));
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));

  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
  const QString missingFolder = Path("no/such/folder/QOBAGRP.bmp");
  for (const QString& path : {Path("folder.bmp"), missingFolder}) {
    EXPECT_EQ(FailureOf<FileCreateError>([&] { SaveBackground(image, path); }),
              msg::Format(msg::kFCreateError, path.toStdString()));
  }
  EXPECT_TRUE(QFileInfo(Path("folder.bmp")).isDir());
  EXPECT_EQ(Entries(), QStringList({"QOBAGRP.bmp", "folder.bmp", "p.bmp"}));
}

TEST_F(SaveTest, ReadOnlyFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  Prepare("old");
  ASSERT_EQ(chmod(dir.path().toUtf8().constData(), 0555), 0);
  EXPECT_EQ(FailureOf<FileCreateError>([&] { SaveBackground(image, saved()); }),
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
    const std::string failure = FailureOf<WriteError>([&] { SaveBackground(image, path); });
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
