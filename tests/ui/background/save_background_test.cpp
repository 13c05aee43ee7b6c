// Where the saved background lives: beside the executable where the user may
// write, else in the user's data folder, made private when first saved into.
// The data folder's lookup is tests/ui/desktop/folders_test.cpp.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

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
