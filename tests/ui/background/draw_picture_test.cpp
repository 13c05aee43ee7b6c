// Drawing BMP and JPEG files on the background, on files the tests write
// themselves: what is drawn, what a failure leaves, the extension's choice.
#include <gtest/gtest.h>

#include <QDir>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "ui/background/draw_picture.h"

#include "picture_files.h"

namespace {

using namespace picture_files;

// The raster holds 0xRRGGBB values whatever its depth, so the 24-bit pattern can be compared whole
// with a bitmap that has taken the display's depth.
TEST_F(BackgroundTest, BitmapFileIsDrawnPixelForPixelAndShown) {
  EXPECT_FALSE(image.HasBitmap());
  const Raster pattern = Pattern();
  DrawBitmapFile(WriteBmp("p.bmp", pattern), image);
  ASSERT_TRUE(image.HasBitmap());
  EXPECT_EQ(image.Bitmap()->bitsPerPixel, DisplayDepth());
  EXPECT_EQ(image.Bitmap()->pixels, pattern.pixels);

  const QImage shown = image.grab().toImage();
  // Both top corners, the last pixel and one inner point, on a picture of 380 by 296. Point (17,
  // 200) is index 200 * 380 + 17 = 76017. The mask drops the alpha byte that QImage::pixel() adds.
  for (QPoint p : {QPoint(0, 0), QPoint(379, 0), QPoint(17, 200), QPoint(379, 295)})
    EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, pattern.pixels[std::size_t(p.y()) * 380 + p.x()])
        << p.x() << "," << p.y();
}

TEST_F(BackgroundTest, NoRegularFileDrawsNothing) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
  ASSERT_EQ(symlink(Path("missing.bmp").toUtf8().constData(), Path("dangling.jpg").toUtf8().constData()), 0);
  ASSERT_EQ(mkfifo(Path("fifo.jpg").toUtf8().constData(), 0644), 0);
  // Opening a FIFO for reading blocks until a writer comes, so a drawing that opened the file
  // before checking its kind would hang here. The empty name stands for a null QString.
  for (const char* name : {"missing.bmp", "folder.bmp", "dangling.jpg", "fifo.jpg", ""}) {
    SCOPED_TRACE(name);
    DrawBitmapFile(*name ? Path(name) : QString(), image);
    DrawJpegFile(*name ? Path(name) : QString(), image);
    EXPECT_FALSE(image.HasBitmap());
  }
}

TEST_F(BackgroundTest, FailingBitmapCreatesNoBackgroundAndChangesNone) {
  const QString jpegData = Path("jpeg.bmp");
  WriteJpeg(jpegData, qRgb(1, 2, 3));
  EXPECT_EQ(FailureOf<InvalidGraphicError>([&] { DrawBitmapFile(jpegData, image); }), msg::kInvalidGraphic);
  EXPECT_FALSE(image.HasBitmap());

  const QString shortHeader = Path("short.bmp");
  // The literal becomes a string_view that ends at its first NUL, so the file holds three bytes:
  // the BMP signature is there, but the header breaks off. That makes it a read error, not an
  // invalid graphic.
  WriteFile(shortHeader, "BM\x10\0");
  EXPECT_EQ(FailureOf<ReadError>([&] { DrawBitmapFile(shortHeader, image); }), msg::kReadError);
  EXPECT_FALSE(image.HasBitmap());

  // With a background in place, a failure leaves every pixel as it was.
  const Raster pattern = Pattern();
  DrawBitmapFile(WriteBmp("p.bmp", pattern), image);
  EXPECT_EQ(FailureOf<InvalidGraphicError>([&] { DrawBitmapFile(jpegData, image); }), msg::kInvalidGraphic);
  EXPECT_EQ(image.Bitmap()->pixels, pattern.pixels);
}

// An empty file is no failure, unlike one whose header breaks off: the drawing takes the canvas,
// which starts white, and adds nothing to it.
TEST_F(BackgroundTest, EmptyBitmapFileCreatesWhiteBackground) {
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
    // An empty pair tells the caller to skip: the sysctl file is missing, is not regular, or can
    // be read after all.
    if (stat(sysctl.toUtf8().constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        access(sysctl.toUtf8().constData(), R_OK) == 0)
      return {};
    // One path can serve both readers because the test calls them directly, so the extension plays
    // no part.
    return {sysctl, sysctl};
  }
  const QString bmp = dir.filePath("locked.bmp"), jpg = dir.filePath("locked.jpg");
  WriteFile(bmp, EncodeBmp(Pattern()));
  WriteJpeg(jpg, qRgb(9, 9, 9));
  // The mode is cleared only after writing, since the writers must open the files themselves. The
  // temporary folder can still delete them, as that takes rights on the folder, not on the file.
  chmod(bmp.toUtf8().constData(), 0);
  chmod(jpg.toUtf8().constData(), 0);
  return {bmp, jpg};
}

TEST_F(BackgroundTest, FileThatCannotBeOpenedIsReportedWithItsPath) {
  // Named copies: clang before 16 cannot capture structured bindings in a lambda.
  const std::pair<QString, QString> files = UnopenableFiles(dir);
  const QString bmp = files.first, jpg = files.second;
  if (bmp.isEmpty()) GTEST_SKIP() << "no file this process cannot open";
  EXPECT_EQ(FailureOf<FileOpenError>([&] { DrawBitmapFile(bmp, image); }),
            msg::Format(msg::kFOpenError, bmp.toStdString()));
  EXPECT_EQ(FailureOf<FileOpenError>([&] { DrawJpegFile(jpg, image); }),
            msg::Format(msg::kFOpenError, jpg.toStdString()));
  // Neither reader may take the canvas before its file is open, or a white background would be
  // left here.
  EXPECT_FALSE(image.HasBitmap());
}

TEST_F(BackgroundTest, JpegIsDrawn) {
  WriteJpeg(Path("red.jpg"), qRgb(200, 40, 10));
  DrawJpegFile(Path("red.jpg"), image);
  ASSERT_TRUE(image.HasBitmap());
  // First, last and an inner pixel: index 50000 is x 220, y 131. JPEG is lossy even at quality
  // 100, hence the tolerance of 4 per channel.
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
  // The BMP is solid black, so a single pixel drawn from it would break the match with the
  // pattern.
  DrawJpegFile(WriteBmp("bmp.jpg", Solid(0)), image);
  EXPECT_EQ(image.Bitmap()->pixels, Pattern().pixels);
}

TEST_F(BackgroundTest, JpegDecodeErrorKeepsTheBackground) {
  WriteFile(Path("empty.jpg"), Bytes{});
  // Only the start of the message is fixed here; rfind with position 0 tests for a prefix. The
  // whole text is kept, and the second failure below must repeat it. An empty file throws, while
  // the unparsable text in the test above is passed over.
  const std::string failure = FailureOf<JpegDecodeError>([&] { DrawJpegFile(Path("empty.jpg"), image); });
  EXPECT_EQ(failure.rfind("JPEG error #", 0), 0u) << failure;
  ASSERT_TRUE(image.HasBitmap());  // the canvas was taken before the drawing
  EXPECT_TRUE(AllPixels(*image.Bitmap(), 0xFFFFFF));

  DrawBitmapFile(WriteBmp("p.bmp", Pattern()), image);
  EXPECT_EQ(FailureOf<JpegDecodeError>([&] { DrawJpegFile(Path("empty.jpg"), image); }), failure);
  EXPECT_EQ(image.Bitmap()->pixels, Pattern().pixels);
}

TEST_F(BackgroundTest, ExtensionPicksTheDrawing) {
  const QString bmpFolder = Path("pictures.bmp");
  ASSERT_TRUE(QDir(dir.path()).mkdir("pictures.bmp"));
  // The only dot lies in the folder's name, so a search for the extension over the whole path
  // would wrongly find one.
  WriteFile(bmpFolder + "/noext", EncodeBmp(Pattern()));
  WriteJpeg(Path("blue.jpeg"), qRgb(0, 0, 255));
  WriteJpeg(Path("blue.bmp.jpg"), qRgb(0, 0, 255));
  WriteFile(Path("p.bMp"), EncodeBmp(Pattern()));

  DrawPictureFile(bmpFolder + "/noext", image);
  DrawPictureFile(Path("blue.jpeg"), image);
  // Neither a name without an extension nor .jpeg is drawn, and neither even creates the white
  // background.
  EXPECT_FALSE(image.HasBitmap());

  DrawPictureFile(Path("p.bMp"), image);
  ASSERT_TRUE(image.HasBitmap());
  EXPECT_EQ(image.Bitmap()->pixels, Pattern().pixels);

  // Only the last extension counts: read as a BMP, this file would throw. Pixel 1000 is x 240, y
  // 2, where the pattern left by the previous drawing has blue 0, so a value near 255 can only
  // come from the JPEG.
  DrawPictureFile(Path("blue.bmp.jpg"), image);
  EXPECT_NEAR(int(image.Bitmap()->pixels[1000] & 0xFF), 255, 4);
}

}  // namespace
