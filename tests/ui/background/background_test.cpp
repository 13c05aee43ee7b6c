// The background control and the drawing, saving and start-up of pictures,
// on files the tests write themselves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/errors.h"
#include "picture/bmp_writer.h"
#include "ui/background/background_image.h"
#include "ui/background/draw_picture.h"
#include "ui/background/dropped_path.h"
#include "ui/background/picture_paths.h"
#include "ui/background/save_background.h"
#include "ui/background/startup_picture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

}  // namespace

// Readable QStrings in failure messages (found by argument-dependent lookup).
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// A picture whose every pixel differs from its neighbours, so a shifted or
// mirrored row shows.
Raster Pattern(int depth = 24) {
  Raster r(depth);
  // Red and green hold the low bytes of x and y, and blue holds what is left of both, so no two
  // pixels are equal. At x = 379, y = 295, red is 123, green is 39 and blue is 64 + 16 = 80, which
  // gives 0x7B2750.
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      r.pixels[std::size_t(y) * r.width + x] = std::uint32_t(x & 0xFF) << 16 | std::uint32_t(y & 0xFF) << 8 |
                                               std::uint32_t((x >> 8) * 64 + (y >> 8) * 16);
  return r;
}

Raster Solid(std::uint32_t rgb) {
  Raster r(24);
  std::fill(r.pixels.begin(), r.pixels.end(), rgb);
  return r;
}

// A fatal assertion needs a void function and leaves only that function: after a failed write the
// calling test is marked as failed but runs on.
void WriteFile(const QString& path, const Bytes& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << path.toStdString();
}

// A view made from a plain literal ends at its first zero byte, so binary content with zeros in it
// needs the other overload.
void WriteFile(const QString& path, std::string_view text) {
  WriteFile(path, Bytes(text.begin(), text.end()));
}

// A file that cannot be opened reads as empty, so comparing with the expected bytes also shows
// that the file exists.
Bytes ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// JPEG loses a little even at quality 100, which is why the tests compare its colours within 4
// steps and not exactly.
void WriteJpeg(const QString& path, QRgb colour) {
  QImage image(kBackgroundWidth, kBackgroundHeight, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(path, "JPG", 100));
}

// The message of the failure F throws, or a text that says what happened instead.
template <class E, class F>
std::string FailureOf(F&& f) {
  // The caller names E, and F follows from the argument. E's handler has to stand first because
  // handlers are tried in order and Exception would catch its subclasses too. Anything that is not
  // an Exception passes through to the test framework.
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  } catch (const Exception& e) {
    return std::string("unexpected ") + e.ClassName() + ": " + e.Message();
  }
  return "no failure";
}

// The whole 32-bit value is compared, so the byte above red has to match too.
bool AllPixels(const Raster& r, std::uint32_t rgb) {
  return std::all_of(r.pixels.begin(), r.pixels.end(), [rgb](std::uint32_t p) { return p == rgb; });
}

// Each test gets a new fixture, and so an empty folder of its own and a control without a bitmap.
// The folder is removed with the fixture.
class BackgroundTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  QString WriteBmp(const char* name, const Raster& r) {
    WriteFile(Path(name), EncodeBmp(r));
    return Path(name);
  }
  QTemporaryDir dir;
  BackgroundImage image;
};

TEST_F(BackgroundTest, BitmapFileIsDrawnPixelForPixelAndShown) {
  EXPECT_FALSE(image.HasBitmap());
  const Raster pattern = Pattern();
  DrawBitmapFile(WriteBmp("p.bmp", pattern), image);
  ASSERT_TRUE(image.HasBitmap());
  // The file has 24 bits per pixel, but the background takes the display's depth, whatever the
  // file's own.
  EXPECT_EQ(image.Bitmap()->bitsPerPixel, DisplayDepth());
  EXPECT_EQ(image.Bitmap()->pixels, pattern.pixels);

  // Checks what the widget paints, not just what it stores. The mask drops the alpha byte, which
  // the raster's pixels do not carry; three of the four points are corners, where a shift or a
  // wrong scale shows first.
  const QImage shown = image.grab().toImage();
  for (QPoint p : {QPoint(0, 0), QPoint(379, 0), QPoint(17, 200), QPoint(379, 295)})
    EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, pattern.pixels[std::size_t(p.y()) * 380 + p.x()])
        << p.x() << "," << p.y();
}

TEST_F(BackgroundTest, NoRegularFileDrawsNothing) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
  ASSERT_EQ(symlink(Path("missing.bmp").toUtf8().constData(), Path("dangling.jpg").toUtf8().constData()), 0);
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo(Path("fifo.jpg").toUtf8().constData(), 0644), 0);
  for (const char* name : {"missing.bmp", "folder.bmp", "dangling.jpg", "fifo.jpg", ""}) {
    SCOPED_TRACE(name);
    // The empty name stands for a null path; Path("") would give the folder instead.
    DrawBitmapFile(*name ? Path(name) : QString(), image);
    DrawJpegFile(*name ? Path(name) : QString(), image);
    EXPECT_FALSE(image.HasBitmap());
  }
}

TEST_F(BackgroundTest, FailingBitmapCreatesNoBackgroundAndChangesNone) {
  // A valid picture of the wrong kind: the content decides here, not the name.
  const QString jpegData = Path("jpeg.bmp");
  WriteJpeg(jpegData, qRgb(1, 2, 3));
  EXPECT_EQ(FailureOf<InvalidGraphicError>([&] { DrawBitmapFile(jpegData, image); }), msg::kInvalidGraphic);
  EXPECT_FALSE(image.HasBitmap());

  const QString shortHeader = Path("short.bmp");
  // The literal ends at its zero byte, so the file holds three bytes: a correct "BM" start, but
  // far less than a header. That makes it a read error and not an invalid graphic.
  WriteFile(shortHeader, "BM\x10\0");
  EXPECT_EQ(FailureOf<ReadError>([&] { DrawBitmapFile(shortHeader, image); }), msg::kReadError);
  EXPECT_FALSE(image.HasBitmap());

  // With a background in place, a failure leaves every pixel as it was.
  const Raster pattern = Pattern();
  DrawBitmapFile(WriteBmp("p.bmp", pattern), image);
  EXPECT_EQ(FailureOf<InvalidGraphicError>([&] { DrawBitmapFile(jpegData, image); }), msg::kInvalidGraphic);
  EXPECT_EQ(image.Bitmap()->pixels, pattern.pixels);
}

TEST_F(BackgroundTest, EmptyBitmapFileCreatesWhiteBackground) {
  // No bytes at all is not a failure, unlike the three bytes of a cut-off header.
  WriteFile(Path("empty.bmp"), Bytes{});
  DrawBitmapFile(Path("empty.bmp"), image);
  ASSERT_TRUE(image.HasBitmap());
  EXPECT_TRUE(AllPixels(*image.Bitmap(), 0xFFFFFF));
}

// Regular files that this process cannot open. Root opens any file of ours,
// but not a write-only sysctl file.
std::pair<QString, QString> UnopenableFiles(const QTemporaryDir& dir) {
  if (geteuid() == 0) {
    const QString sysctl = "/proc/sys/vm/drop_caches";
    struct stat st {};
    // The file serves only if it exists, is a regular file and really refuses reading. Otherwise
    // the pair of empty paths tells the caller to skip.
    if (stat(sysctl.toUtf8().constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        access(sysctl.toUtf8().constData(), R_OK) == 0)
      return {};
    return {sysctl, sysctl};
  }
  const QString bmp = dir.filePath("locked.bmp"), jpg = dir.filePath("locked.jpg");
  WriteFile(bmp, EncodeBmp(Pattern()));
  WriteJpeg(jpg, qRgb(9, 9, 9));
  // The permissions go only after the writing, which needs them.
  chmod(bmp.toUtf8().constData(), 0);
  chmod(jpg.toUtf8().constData(), 0);
  return {bmp, jpg};
}

TEST_F(BackgroundTest, FileThatCannotBeOpenedIsReportedWithItsPath) {
  const auto [bmp, jpg] = UnopenableFiles(dir);
  if (bmp.isEmpty()) GTEST_SKIP() << "no file this process cannot open";
  EXPECT_EQ(FailureOf<FileOpenError>([&] { DrawBitmapFile(bmp, image); }),
            msg::Format(msg::kFOpenError, bmp.toStdString()));
  // For root both paths are the same sysctl file, which has neither extension. That works because
  // these two functions are called directly and the open fails before any content is looked at.
  EXPECT_EQ(FailureOf<FileOpenError>([&] { DrawJpegFile(jpg, image); }),
            msg::Format(msg::kFOpenError, jpg.toStdString()));
  EXPECT_FALSE(image.HasBitmap());
}

TEST_F(BackgroundTest, JpegIsDrawn) {
  WriteJpeg(Path("red.jpg"), qRgb(200, 40, 10));
  DrawJpegFile(Path("red.jpg"), image);
  ASSERT_TRUE(image.HasBitmap());
  // Samples the first and last pixel and one in between: index 50000 is row 131, column 220.
  for (std::uint32_t p :
       {image.Bitmap()->pixels.front(), image.Bitmap()->pixels[50000], image.Bitmap()->pixels.back()}) {
    EXPECT_NEAR(int(p >> 16 & 0xFF), 200, 4);
    EXPECT_NEAR(int(p >> 8 & 0xFF), 40, 4);
    EXPECT_NEAR(int(p & 0xFF), 10, 4);
  }
}

TEST_F(BackgroundTest, UnparsableJpegOnlyCreatesWhiteBackground) {
  WriteJpeg(Path("good.jpg"), qRgb(0, 0, 255));
  BackgroundImage other;
  DrawJpegFile(Path("good.jpg"), other);  // nothing of it may carry over to the next file

  WriteFile(Path("text.jpg"), "not a picture at all");
  DrawJpegFile(Path("text.jpg"), image);  // no failure
  ASSERT_TRUE(image.HasBitmap());
  EXPECT_TRUE(AllPixels(*image.Bitmap(), 0xFFFFFF));

  // BMP data under a .jpg name is passed over the same way.
  DrawBitmapFile(WriteBmp("p.bmp", Pattern()), image);
  // The bitmap is black, so if it were drawn after all, the pattern would be gone.
  DrawJpegFile(WriteBmp("bmp.jpg", Solid(0)), image);
  EXPECT_EQ(image.Bitmap()->pixels, Pattern().pixels);
}

TEST_F(BackgroundTest, JpegDecodeErrorKeepsTheBackground) {
  WriteFile(Path("empty.jpg"), Bytes{});
  // Only the start of the message is fixed here. The whole text is kept so that the second attempt
  // below can be held to the same one.
  const std::string failure = FailureOf<JpegDecodeError>([&] { DrawJpegFile(Path("empty.jpg"), image); });
  EXPECT_EQ(failure.rfind("JPEG error #", 0), 0u) << failure;
  ASSERT_TRUE(image.HasBitmap());  // the canvas was taken before the drawing
  EXPECT_TRUE(AllPixels(*image.Bitmap(), 0xFFFFFF));

  // With a background in place the same failure must not whiten it: the white canvas belongs only
  // to a control that had none.
  DrawBitmapFile(WriteBmp("p.bmp", Pattern()), image);
  EXPECT_EQ(FailureOf<JpegDecodeError>([&] { DrawJpegFile(Path("empty.jpg"), image); }), failure);
  EXPECT_EQ(image.Bitmap()->pixels, Pattern().pixels);
}

TEST_F(BackgroundTest, ExtensionPicksTheDrawing) {
  // The folder's name carries the extension and the file's does not, so a search for the last dot
  // in the whole path would wrongly find ".bmp".
  const QString bmpFolder = Path("pictures.bmp");
  ASSERT_TRUE(QDir(dir.path()).mkdir("pictures.bmp"));
  WriteFile(bmpFolder + "/noext", EncodeBmp(Pattern()));
  WriteJpeg(Path("blue.jpeg"), qRgb(0, 0, 255));
  WriteJpeg(Path("blue.bmp.jpg"), qRgb(0, 0, 255));
  WriteFile(Path("p.bMp"), EncodeBmp(Pattern()));

  // Both files hold valid pictures, so only their names can keep them from being drawn: one has no
  // extension, and ".jpeg" is not among those accepted.
  DrawPictureFile(bmpFolder + "/noext", image);
  DrawPictureFile(Path("blue.jpeg"), image);
  EXPECT_FALSE(image.HasBitmap());

  DrawPictureFile(Path("p.bMp"), image);
  ASSERT_TRUE(image.HasBitmap());
  EXPECT_EQ(image.Bitmap()->pixels, Pattern().pixels);

  // The last extension counts. Pixel 1000 is row 2, column 240, where the pattern has no blue, so
  // a value near 255 shows that the JPEG replaced it.
  DrawPictureFile(Path("blue.bmp.jpg"), image);
  EXPECT_NEAR(int(image.Bitmap()->pixels[1000] & 0xFF), 255, 4);
}

// The save format and the file's fate on every way out of SaveBackground.
class SaveTest : public BackgroundTest {
 protected:
  QString saved() const { return SavedBackgroundPath(dir.path()); }
  // Hidden entries are included so that a leftover temporary file shows under any name. The sort
  // is by character code, so capitals come first: "QOBAGRP.bmp", "folder.bmp", "p.bmp".
  QStringList Entries() const {
    QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
  }
  // A background in place and an old saved file holding `old`.
  void Prepare(std::string_view old) {
    // The background has to be there, since saving without one writes nothing and the failure
    // under test would not come up. It also leaves p.bmp in the folder, which the expected
    // listings include.
    DrawBitmapFile(WriteBmp("p.bmp", Pattern()), image);
    WriteFile(saved(), old);
  }
};

TEST_F(SaveTest, SavedFileHasTheDepthsSizeAndDrawsBackPixelForPixel) {
  DrawBitmapFile(WriteBmp("p.bmp", Pattern()), image);
  SaveBackground(image, saved());
  const Bytes file = ReadFile(saved());
  // For 380 x 296 pixels: 54 bytes of headers plus the rows, and at 8 bits a palette of 256 x 4
  // bytes. So 8 bits give 54 + 1024 + 112480 = 113558, and 24 bits give 54 + 337440 = 337494. No
  // row needs padding, and at() throws for any other depth.
  const std::map<int, std::size_t> sizeByDepth{{8, 113558}, {16, 225014}, {24, 337494}, {32, 449974}};
  EXPECT_EQ(file.size(), sizeByDepth.at(DisplayDepth()));
  EXPECT_EQ(file, EncodeBmp(*image.Bitmap()));
  EXPECT_EQ(Entries(), QStringList({"QOBAGRP.bmp", "p.bmp"}));

  BackgroundImage next;
  // Reads the file back the way the program starts, with the test's folder in the place of the
  // executable's.
  DrawStartupPicture(next, dir.path());
  ASSERT_TRUE(next.HasBitmap());
  EXPECT_EQ(next.Bitmap()->pixels, image.Bitmap()->pixels);
}

TEST_F(SaveTest, NoBackgroundWritesNothing) {
  WriteFile(saved(), "old");
  SaveBackground(image, saved());
  // The second path checks that no file is created, the first that an existing one is not emptied.
  SaveBackground(image, Path("none.bmp"));
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));
  EXPECT_FALSE(QFile::exists(Path("none.bmp")));
}

TEST_F(SaveTest, UnwritablePlaceKeepsTheOldFile) {
  Prepare("old");
  // The folder stays writable, so a new file could still be renamed over this one. The refusal has
  // to come from the file's own mode.
  ASSERT_EQ(chmod(saved().toUtf8().constData(), 0444), 0);
  EXPECT_EQ(FailureOf<FileCreateError>([&] { SaveBackground(image, saved()); }),
            msg::Format(msg::kFCreateError, saved().toStdString()));
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));

  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
  const QString missingFolder = Path("no/such/folder/QOBAGRP.bmp");
  // A folder in the target's place and a missing parent folder end in the same error, which names
  // the full target path.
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
  // The old file itself stays writable here, so the expected failure means that saving needs to
  // make a new entry in the folder.
  ASSERT_EQ(chmod(dir.path().toUtf8().constData(), 0555), 0);
  EXPECT_EQ(FailureOf<FileCreateError>([&] { SaveBackground(image, saved()); }),
            msg::Format(msg::kFCreateError, saved().toStdString()));
  // Restored before the checks, as the temporary folder could not be emptied at the end without
  // write permission.
  chmod(dir.path().toUtf8().constData(), 0755);
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));
}

TEST_F(SaveTest, WriteFailingMidwayKeepsTheOldFile) {
  Prepare("old");
  const QString path = saved();
  // The limit applies to a whole process, and an ordinary user cannot raise a lowered hard limit
  // again, so a child takes it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit far below the BMP's: the write stops at it.
    rlimit limit{4096, 4096};
    // Writing past this limit also raises SIGXFSZ, which by default kills the process. The write
    // returns an error only where that signal does not end it; a killed child is caught by the
    // WIFEXITED check below.
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string failure = FailureOf<WriteError>([&] { SaveBackground(image, path); });
    // The exit status carries the verdict, as a failed expectation in the child would not reach
    // the parent. _exit runs no destructors, so the child does not remove the folder that the
    // parent still checks.
    _exit(failure == msg::kWriteError ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no EWriteError with its message";
  EXPECT_EQ(ReadFile(saved()), Bytes({'o', 'l', 'd'}));
  EXPECT_EQ(Entries(), QStringList({"QOBAGRP.bmp", "p.bmp"}));  // no temporary left
}

TEST_F(BackgroundTest, StartupDrawsSavedElseDefault) {
  // At 68 bytes it is longer than the 54 bytes of headers, so the failure comes from the content
  // and not from a short read.
  constexpr std::string_view kNotBmp = "GIF89a: longer than a BMP's file and info headers, but no BMP at all";
  const Raster saved = Pattern(), fallback = Solid(0x123456);
  struct Case {
    const char* name;
    bool hasSaved, savedValid, hasDefault;
    const Raster* drawn;  // nullptr: no background
    bool fails;
  };
  // An invalid saved file does not fall back to the default: the third case has a good default,
  // yet it fails and draws nothing.
  const Case cases[] = {
      {"both", true, true, true, &saved, false},
      {"default only", false, false, true, &fallback, false},
      {"saved invalid", true, false, true, nullptr, true},
      {"neither", false, false, false, nullptr, false},
  };
  // Drawn at once, or read ahead on another thread and drawn later.
  const std::function<void(BackgroundImage&, const QString&)> ways[] = {
      [](BackgroundImage& image, const QString& dir) { DrawStartupPicture(image, dir); },
      [](BackgroundImage& image, const QString& dir) { StartupPictureReader(dir, dir).DrawInto(image); },
  };
  for (const Case& c : cases) {
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(std::string(c.name) + (way ? ", read ahead" : ", at once"));
      // A new folder for each run, so no case finds the files of the one before.
      QTemporaryDir exeDir;
      if (c.hasSaved) {
        WriteFile(SavedBackgroundPath(exeDir.path()),
                  c.savedValid ? EncodeBmp(saved) : Bytes(kNotBmp.begin(), kNotBmp.end()));
      }
      if (c.hasDefault) WriteFile(DefaultPicturePath(exeDir.path()), EncodeBmp(fallback));
      BackgroundImage startup;
      // Both ways have to fail alike: an error met while reading ahead must reach the calling
      // thread, since an exception that leaves a thread's function ends the program.
      EXPECT_EQ(FailureOf<InvalidGraphicError>([&] { ways[way](startup, exeDir.path()); }),
                c.fails ? std::string(msg::kInvalidGraphic) : "no failure");
      ASSERT_EQ(startup.HasBitmap(), c.drawn != nullptr);
      if (c.drawn) {
        EXPECT_EQ(startup.Bitmap()->pixels, c.drawn->pixels);
        EXPECT_EQ(startup.Bitmap()->bitsPerPixel, DisplayDepth());
      }
    }
  }
}

TEST(PicturePaths, BesideTheExecutable) {
  const QString exeDir = ExecutableDir();
  // The path functions add the slash themselves; for the root folder they must not double it.
  EXPECT_FALSE(exeDir.endsWith('/'));
  EXPECT_EQ(exeDir, QCoreApplication::applicationDirPath());
  EXPECT_EQ(SavedBackgroundPath("/opt/calc"), "/opt/calc/QOBAGRP.bmp");
  EXPECT_EQ(DefaultPicturePath("/"), "/QOBAG01.bmp");
}

TEST(Drops, FirstItemOnlyCutTo254) {
  QMimeData several;
  several.setUrls({QUrl::fromLocalFile("/pics/a.txt"), QUrl::fromLocalFile("/pics/b.jpg")});
  // The first path is taken although it is no picture; the extension plays no part at this stage.
  EXPECT_EQ(FirstDroppedPath(several), QString("/pics/a.txt"));
  // A first item that is no local file ends the search.
  QMimeData remoteFirst;
  remoteFirst.setUrls({QUrl("https://example.org/x.bmp"), QUrl::fromLocalFile("/pics/a.bmp")});
  EXPECT_EQ(FirstDroppedPath(remoteFirst), std::nullopt);

  QMimeData none;
  // A path given as plain text is not a dropped file.
  none.setText("/pics/a.bmp");
  EXPECT_EQ(FirstDroppedPath(none), std::nullopt);

  const QString longPath = "/" + QString(300, 'a') + ".bmp";
  QMimeData longDrop;
  longDrop.setUrls({QUrl::fromLocalFile(longPath)});
  // The path has 1 + 300 + 4 = 305 characters, so the cut takes its extension too.
  EXPECT_EQ(FirstDroppedPath(longDrop), longPath.left(254));

  // A character outside the BMP is not split: the cut falls before it.
  const QString wide = "/" + QString(252, 'a') + QString::fromUtf8("\U0001F600") + ".jpg";
  QMimeData wideDrop;
  wideDrop.setUrls({QUrl::fromLocalFile(wide)});
  // The slash and the letters fill 253 UTF-16 units and the emoji takes the next two. A cut at 254
  // would keep only its first half, so the result is one unit shorter.
  EXPECT_EQ(FirstDroppedPath(wideDrop), wide.left(253));
}

}  // namespace
