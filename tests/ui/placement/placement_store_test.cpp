#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "base/errors.h"
#include "tests/store/file_text.h"
#include "ui/placement/placement_store.h"

namespace fs = std::filesystem;

namespace {

ScreenInfo PrimaryScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return {screen->geometry().width(), screen->geometry().height(),
          static_cast<int>(std::lround(screen->logicalDotsPerInch()))};
}

fs::path TestDir() {
  return fs::temp_directory_path() / ("rumoka-placement-" + std::to_string(::getpid()) + "-" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

class PlacementStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    form_.setFixedSize(382, 320);
    storage_.SetIniPath(ini_);
    storage_.SetCanPlaceWindows(true);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_ = TestDir();
  fs::path ini_ = dir_ / "rumoka-calc.INI";
  QWidget form_;
  PlacementStore storage_{form_};
};

}  // namespace

TEST(PlacementKeys, SaveWritesTheKeysInOrder) {
  PlacementSnapshot snapshot;
  snapshot.ShowCmd = 2;
  snapshot.Screen = {1024, 768, 96};
  snapshot.NormPos = {322, 236, 704, 556};
  const auto saved = [&] {
    IniDocument doc = IniDocument::Parse("[Other]\nx=1\n");
    for (const auto& [key, value] : PlacementKeys(snapshot)) doc.Set(kPlacementSection, key, value);
    return doc.Text();
  };
  EXPECT_EQ(saved(),
            "[Other]\n"
            "x=1\n"
            "\n"
            "[TForm5]\n"
            "Flags=0\n"
            "ShowCmd=2\n"
            "PixelsPerInch=96\n"
            "MinMaxPos(1024x768)=-1,-1,-1,-1\n"
            "MinMaxPos=-1,-1,-1,-1\n"
            "NormPos(1024x768)=322,236,704,556\n"
            "NormPos=322,236,704,556\n"
            "Visible=0\n");
  // Where the window cannot learn its position, neither it nor the pixels
  // per inch that a restore checks it against are written.
  snapshot.PositionKnown = false;
  EXPECT_EQ(saved(),
            "[Other]\n"
            "x=1\n"
            "\n"
            "[TForm5]\n"
            "Flags=0\n"
            "ShowCmd=2\n"
            "MinMaxPos(1024x768)=-1,-1,-1,-1\n"
            "MinMaxPos=-1,-1,-1,-1\n"
            "Visible=0\n");
  // A screen of no size (a scale factor Qt should never have taken): no key
  // names it, and no position measured on it is kept.
  snapshot.PositionKnown = true;
  snapshot.Screen = {-2147483648, -2147483648, 96};
  snapshot.NormPos = {1073741632, 1073741632, 1073742014, 1073741952};
  EXPECT_EQ(saved(),
            "[Other]\n"
            "x=1\n"
            "\n"
            "[TForm5]\n"
            "Flags=0\n"
            "ShowCmd=2\n"
            "MinMaxPos=-1,-1,-1,-1\n"
            "Visible=0\n");
}

TEST(DecidePlacement, Table) {
  using Pos = std::optional<std::pair<int, int>>;
  struct Case {
    const char* ini;
    Pos pos;
    WindowShowState start;
  };
  const auto kNormal = WindowShowState::ssNormal;
  const auto kMin = WindowShowState::ssMinimized;
  const auto kMax = WindowShowState::ssMaximized;
  const Case cases[] = {
      {"", Pos{}, kNormal},
      {"[TForm5]\nShowCmd=1\nPixelsPerInch=96\nNormPos=10,20,30,40\n", Pos{{10, 20}}, kNormal},
      // The key for this screen size wins over the plain one.
      {"[TForm5]\nPixelsPerInch=96\nNormPos=10,20,30,40\nNormPos(1024x768)=50,60,0,0\n", Pos{{50, 60}},
       kNormal},
      {"[TForm5]\nPixelsPerInch=96\nNormPos(800x600)=50,60,0,0\n", Pos{}, kNormal},
      {"[TForm5]\nPixelsPerInch=120\nNormPos=10,20,30,40\nShowCmd=2\n", Pos{}, kMin},
      {"[TForm5]\nNormPos=10,20,30,40\n", Pos{}, kNormal},  // no pixels per inch
      {"[TForm5]\nPixelsPerInch=9x\nNormPos=10,20,30,40\n", Pos{}, kNormal},
      {"[TForm5]\nPixelsPerInch=96\nNormPos=-5,-7,0,0\n", Pos{{-5, -7}}, kNormal},
      {"[tform5]\npixelsperinch=96\nnormpos=1,2,3,4\n", Pos{{1, 2}}, kNormal},
      // Unreadable positions: wrong count, junk, out of range.
      {"[TForm5]\nPixelsPerInch=96\nNormPos=10,20,30\n", Pos{}, kNormal},
      {"[TForm5]\nPixelsPerInch=96\nNormPos=10,20,30,40,50\n", Pos{}, kNormal},
      {"[TForm5]\nPixelsPerInch=96\nNormPos=10,x,30,40\n", Pos{}, kNormal},
      {"[TForm5]\nPixelsPerInch=96\nNormPos=10,,30,40\n", Pos{}, kNormal},
      {"[TForm5]\nPixelsPerInch=96\nNormPos=99999999999,0,0,0\n", Pos{}, kNormal},
      {"[TForm5]\nPixelsPerInch=96\nNormPos(1024x768)=junk\nNormPos=1,2,3,4\n", Pos{}, kNormal},
      {"[TForm5]\nShowCmd=2\n", Pos{}, kMin},
      {"[TForm5]\nShowCmd=3\n", Pos{}, kMax},
      {"[TForm5]\nShowCmd=6\n", Pos{}, kMin},
      {"[TForm5]\nShowCmd=7\n", Pos{}, kMin},
      {"[TForm5]\nShowCmd=0\n", Pos{}, kNormal},
      {"[TForm5]\nShowCmd=2x\n", Pos{}, kNormal},
      {"[TForm5]\nShowCmd=\n", Pos{}, kNormal},
      {"[Other]\nShowCmd=2\nPixelsPerInch=96\nNormPos=1,2,3,4\n", Pos{}, kNormal},
  };
  for (const Case& c : cases) {
    const RestoreDecision d = DecidePlacement(IniDocument::Parse(c.ini), {1024, 768, 96});
    EXPECT_EQ(d.TopLeft, c.pos) << c.ini;
    EXPECT_EQ(d.Start, c.start) << c.ini;
  }
}

// A stored place comes back wholly on the screen that shows most of the
// window, moved as little as needed; none that no screen shows, whatever
// the numbers (the sums of a far place and the size must not wrap round).
TEST(PlaceOnScreens, Table) {
  using P = std::optional<std::pair<int, int>>;
  const std::vector<DesktopRect> one{{0, 0, 1280, 1024}};
  // Two side by side, the right one smaller and lower down.
  const std::vector<DesktopRect> two{{0, 0, 1920, 1080}, {1920, 200, 1024, 768}};
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    int left, top;
    const std::vector<DesktopRect>& screens;
    P expected;
  };
  const Case cases[] = {
      {"inside stays", 30, 40, one, P{{30, 40}}},
      {"at the corner stays", 900, 728, one, P{{900, 728}}},
      {"saved on a larger screen", 1130, 924, one, P{{900, 728}}},
      {"off the left and top", -100, -50, one, P{{0, 0}}},
      {"wholly off", 1280, 0, one, std::nullopt},
      {"far off", -30000, -30000, one, std::nullopt},
      {"INT_MAX", kMax, kMax, one, std::nullopt},
      {"INT_MIN", kMin, kMin, one, std::nullopt},
      {"INT_MAX beside INT_MIN", kMax - 100, kMin, one, std::nullopt},
      {"mostly on the right screen", 2700, 100, two, P{{2564, 200}}},
      {"mostly on the left screen", 1700, 900, two, P{{1540, 784}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceOnScreens(c.left, c.top, 380, 296, c.screens), c.expected) << c.name;
  }
  // Larger than its screen: the top-left corner on it.
  EXPECT_EQ(PlaceOnScreens(500, 500, 2000, 2000, one), P({0, 0}));
}

// The restore applies that rule: a place the screen shows only a corner of
// comes back whole, and the far place of a broken file is not applied.
TEST_F(PlacementStoreTest, RestoredWindowIsWhollyOnTheScreen) {
  const ScreenInfo screen = PrimaryScreen();
  const std::string ppi = std::to_string(screen.PixelsPerInch);
  const QRect frame = form_.frameGeometry();
  WriteAll(ini_, "[TForm5]\nPixelsPerInch=" + ppi + "\nNormPos=" + std::to_string(screen.Width - 150) + "," +
                     std::to_string(screen.Height - 100) + ",0,0\n");
  ASSERT_TRUE(storage_.RestorePlacement());
  EXPECT_EQ(form_.frameGeometry().topLeft(),
            QPoint(screen.Width - frame.width(), screen.Height - frame.height()));

  WriteAll(ini_, "[TForm5]\nPixelsPerInch=" + ppi + "\nNormPos=2147483647,2147483647,0,0\n");
  EXPECT_FALSE(storage_.RestorePlacement());
}

// The placement's folder is made as the saved background's is: 0700 for
// each missing one, the folders that exist left as they are.
TEST_F(PlacementStoreTest, MissingFoldersAreMadePrivate) {
  fs::permissions(dir_, fs::perms(0755));
  storage_.SetIniPath(dir_ / "config" / "sub" / "rumoka-calc.INI");
  storage_.RestorePlacement();
  storage_.SaveAtClose();
  EXPECT_TRUE(fs::exists(dir_ / "config" / "sub" / "rumoka-calc.INI"));
  EXPECT_EQ(fs::status(dir_ / "config").permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(dir_ / "config" / "sub").permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(dir_).permissions(), fs::perms(0755));
}

TEST_F(PlacementStoreTest, RestoresPositionAndSavesTheFrame) {
  const ScreenInfo screen = PrimaryScreen();
  WriteAll(ini_, "[TForm5]\nShowCmd=2\nPixelsPerInch=" + std::to_string(screen.PixelsPerInch) +
                     "\nNormPos=30,40,9999,9999\n");
  EXPECT_TRUE(storage_.RestorePlacement());
  EXPECT_TRUE(storage_.StartMinimized());
  EXPECT_EQ(form_.frameGeometry().topLeft(), QPoint(30, 40));
  EXPECT_EQ(form_.size(), QSize(382, 320)) << "the window keeps its own size";

  storage_.SaveAtClose();
  const std::string suffix = ScreenSuffix(screen.Width, screen.Height);
  const QRect frame = form_.frameGeometry();
  const std::string norm = std::to_string(frame.left()) + "," + std::to_string(frame.top()) + "," +
                           std::to_string(frame.left() + frame.width()) + "," +
                           std::to_string(frame.top() + frame.height());
  EXPECT_EQ(ReadAll(ini_), "[TForm5]\nShowCmd=1\nPixelsPerInch=" + std::to_string(screen.PixelsPerInch) +
                               "\nNormPos=" + norm + "\nFlags=0\nMinMaxPos" + suffix +
                               "=-1,-1,-1,-1\nMinMaxPos=-1,-1,-1,-1\nNormPos" + suffix + "=" + norm +
                               "\nVisible=0\n");

  // The close saved: nothing more at destruction.
  fs::remove(ini_);
  storage_.SaveAtDestroy();
  EXPECT_FALSE(fs::exists(ini_));
}

TEST_F(PlacementStoreTest, PositionNotAppliedOffScreen) {
  const std::string ppi = std::to_string(PrimaryScreen().PixelsPerInch);
  WriteAll(ini_, "[TForm5]\nPixelsPerInch=" + ppi + "\nNormPos=-30000,-30000,0,0\n");
  EXPECT_FALSE(storage_.RestorePlacement());
}

// Wayland: the window cannot be placed and never learns where it is, so the
// position it reports is only the centred guess of the first show. A stored
// position (from an X11 session, at any pixels per inch and screen size) is
// neither applied nor overwritten; without one, none is made up.
TEST_F(PlacementStoreTest, PositionUnknownKeepsTheStoredOne) {
  const ScreenInfo screen = PrimaryScreen();
  const std::string ppi = std::to_string(screen.PixelsPerInch);
  const std::string suffix = ScreenSuffix(screen.Width, screen.Height);
  const std::string others =
      "Flags=0\nShowCmd=1\nMinMaxPos" + suffix + "=-1,-1,-1,-1\nMinMaxPos=-1,-1,-1,-1\n";
  struct Case {
    std::string stored;
    std::string saved;
  };
  const Case cases[] = {
      {"", "[TForm5]\n" + others + "Visible=1\n"},
      {"[TForm5]\nPixelsPerInch=" + ppi + "\nNormPos=30,40,412,360\n",
       "[TForm5]\nPixelsPerInch=" + ppi + "\nNormPos=30,40,412,360\n" + others + "Visible=1\n"},
      {"[TForm5]\nShowCmd=2\nPixelsPerInch=120\nNormPos(3000x2000)=700,400,1082,720\nNormPos=700,400,1082,"
       "720\n",
       "[TForm5]\nShowCmd=1\nPixelsPerInch=120\nNormPos(3000x2000)=700,400,1082,720\nNormPos=700,400,1082,"
       "720\n"
       "Flags=0\nMinMaxPos" +
           suffix + "=-1,-1,-1,-1\nMinMaxPos=-1,-1,-1,-1\nVisible=1\n"},
  };
  storage_.SetCanPlaceWindows(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::remove(ini_);
    if (!c.stored.empty()) WriteAll(ini_, c.stored);
    form_.move(5, 6);
    EXPECT_FALSE(storage_.RestorePlacement());
    EXPECT_EQ(form_.pos(), QPoint(5, 6));
    storage_.SaveAtDestroy();
    EXPECT_EQ(ReadAll(ini_), c.saved);
  }
}

TEST_F(PlacementStoreTest, NoSaveWithoutCompletedRestore) {
  storage_.SaveAtClose();
  storage_.SaveAtDestroy();
  EXPECT_FALSE(fs::exists(ini_));
}

// Something at the file's place that cannot be read: the restore takes it
// as missing (no position, normal start, no failure); each save reports it,
// the retry at destruction too, and leaves it as it was.
TEST_F(PlacementStoreTest, UnreadableFileStartsAsWithoutOneAndIsNotOverwritten) {
  const std::string ppi = std::to_string(PrimaryScreen().PixelsPerInch);
  const std::string stored = "[TForm5]\nShowCmd=2\nPixelsPerInch=" + ppi + "\nNormPos=30,40,0,0\n";
  const std::string message = ini_.string() + " に書き込めません";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directories(ini_ / "inside"); },
       [&] { EXPECT_TRUE(fs::is_directory(ini_ / "inside")); }},
      {"a file too large for a placement file",
       [&] {
         WriteAll(ini_, stored);
         fs::resize_file(ini_, 17 * 1024 * 1024);
       },
       [&] {
         EXPECT_EQ(fs::file_size(ini_), 17u * 1024 * 1024);
         EXPECT_EQ(ReadAll(ini_).substr(0, stored.size()), stored);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(ini_);
    c.make();
    form_.move(5, 6);
    EXPECT_FALSE(storage_.RestorePlacement());
    EXPECT_TRUE(storage_.RestoreCompleted());
    EXPECT_EQ(storage_.StartState(), WindowShowState::ssNormal);
    EXPECT_EQ(form_.pos(), QPoint(5, 6));
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        attempt == 0 ? storage_.SaveAtClose() : storage_.SaveAtDestroy();
        ADD_FAILURE() << "no failure on attempt " << attempt;
      } catch (const IniFileError& e) {
        EXPECT_EQ(e.Message(), message);
      }
    }
    c.check();
  }
}

TEST_F(PlacementStoreTest, FileWithoutReadPermissionStartsAsWithoutOne) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission";
  WriteAll(ini_, "[TForm5]\nShowCmd=2\n");
  fs::permissions(ini_, fs::perms::owner_write);
  EXPECT_FALSE(storage_.RestorePlacement());
  EXPECT_EQ(storage_.StartState(), WindowShowState::ssNormal);
  EXPECT_THROW(storage_.SaveAtClose(), IniFileError);
  EXPECT_THROW(storage_.SaveAtDestroy(), IniFileError);
  fs::permissions(ini_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadAll(ini_), "[TForm5]\nShowCmd=2\n");
}

// A read-only file is used at start but never replaced: the save at close
// fails and so does its retry at destruction.
TEST_F(PlacementStoreTest, ReadOnlyFileIsReadButNotReplaced) {
  const std::string ppi = std::to_string(PrimaryScreen().PixelsPerInch);
  const std::string stored = "[TForm5]\r\nPixelsPerInch=" + ppi + "\r\nNormPos=30,40,0,0\r\n";
  WriteAll(ini_, stored);
  fs::permissions(ini_, fs::perms(0444));
  EXPECT_TRUE(storage_.RestorePlacement());
  EXPECT_EQ(form_.frameGeometry().topLeft(), QPoint(30, 40));
  form_.move(100, 120);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      attempt == 0 ? storage_.SaveAtClose() : storage_.SaveAtDestroy();
      ADD_FAILURE() << "no failure on attempt " << attempt;
    } catch (const IniFileError& e) {
      EXPECT_EQ(e.Message(), ini_.string() + " に書き込めません");
    }
  }
  EXPECT_EQ(ReadAll(ini_), stored);
  EXPECT_EQ(fs::status(ini_).permissions(), fs::perms(0444));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "temporary file left behind";
}

TEST_F(PlacementStoreTest, FailedSaveThrowsAndIsRetriedAtDestruction) {
  EXPECT_FALSE(storage_.RestorePlacement()) << "no file, no position";
  ASSERT_TRUE(storage_.RestoreCompleted());
  // A directory where the file should be: the write must fail, even as root.
  fs::create_directories(ini_ / "inside");
  const std::string message = ini_.string() + " に書き込めません";
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      attempt == 0 ? storage_.SaveAtClose() : storage_.SaveAtDestroy();
      ADD_FAILURE() << "no exception on attempt " << attempt;
    } catch (const IniFileError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  EXPECT_TRUE(fs::is_directory(ini_ / "inside"));

  // A parent that is a regular file.
  fs::remove_all(ini_);
  WriteAll(dir_ / "plain", "x");
  storage_.SetIniPath(dir_ / "plain" / "rumoka-calc.INI");
  EXPECT_THROW(storage_.SaveAtDestroy(), IniFileError);
  EXPECT_EQ(ReadAll(dir_ / "plain"), "x");
}

TEST(DefaultPlacementPath, ExecutableNameWithIniInConfigFolder) {
  const fs::path path = DefaultPlacementPath();
  EXPECT_EQ(path.filename(), "ui_tests.INI");
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const fs::path expected_dir = xdg && xdg[0] == '/' ? fs::path(xdg) : fs::path();
  if (expected_dir.empty()) {
    EXPECT_EQ(path.parent_path().filename(), ".config");
  } else {
    EXPECT_EQ(path.parent_path(), expected_dir);
  }
}
