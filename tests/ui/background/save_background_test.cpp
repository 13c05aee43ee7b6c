// Where the saved background lives: beside the executable in the user's own
// folder that nobody else may write, else in the user's data folder, made
// private when first saved into. The data folder's lookup is
// tests/ui/desktop/folders_test.cpp.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/background/save_background.h"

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
