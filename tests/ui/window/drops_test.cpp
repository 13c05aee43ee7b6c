// Hostile files dropped onto the window: things that are not regular files
// under picture names (folders, FIFOs, devices, dangling links), files that
// are cut short or change while they are read, odd and overlong names, and
// contents that do not match the name. None may crash or hang the window;
// each gives its own message or none, and a failed drop leaves the
// background as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// After <cstdio>: jpeglib.h needs FILE.
#include <jerror.h>
#include <jpeglib.h>

#include "base/errors.h"
#include "picture/bmp_writer.h"
#include "ui/report/app_title.h"
#include "ui/report/error_box.h"
#include "ui/window/calculator_window.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kBefore = 0x204060;   // the background before each drop
constexpr std::uint32_t kDropped = 0xC08020;  // the picture in the files that should draw

Bytes SolidBmp(std::uint32_t rgb, int width = 16, int height = 8) {
  Raster r(24);
  r.width = width;
  r.height = height;
  r.pixels.assign(std::size_t(width) * height, rgb);
  return EncodeBmp(r);
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

Bytes JpegBytes() {
  QTemporaryDir dir;
  const QString path = dir.filePath("j.jpg");
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  EXPECT_TRUE(image.save(path, "JPG"));
  std::ifstream in(path.toStdString(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

enum class Outcome {
  ocUnchanged,  // the background is as it was
  ocDrawn,      // the dropped picture covers it
  ocAny,        // either, or partly drawn: only a crash or hang would fail
};

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    SetApplicationTitle(QStringLiteral("るもか電卓"));
    previous_ = SetErrorReporter(
        [this](const QString&, const QString& text) { reports.push_back(text.toStdString()); });
    form.show();
    WriteFile(Path("before.bmp"), SolidBmp(kBefore));
  }
  void TearDown() override { SetErrorReporter(previous_); }

  std::string Path(const std::string& name) const {
    return QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString();
  }

  // Draws the known background, drops `path` as the file manager would and
  // returns what the error box would have shown. A drop that hangs is ended by the alarm.
  std::vector<std::string> Drop(const std::string& path) { return Drop(QList<QUrl>{LocalUrl(path)}); }
  std::vector<std::string> Drop(const QList<QUrl>& urls) {
    form.DrawBitmapFile(QString::fromStdString(Path("before.bmp")));
    reports.clear();
    QMimeData data;
    data.setUrls(urls);
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    alarm(60);
    // Straight to the window's drop handler: a synthetic drop outside a
    // drag would not get past Qt's drag-and-drop routing.
    DeliverReportingFailures(&event, [&] {
      form.PictureDrop(event);
      return true;
    });
    EXPECT_TRUE(event.isAccepted()) << "the drop was not finished";
    alarm(0);
    return reports;
  }

  static QUrl LocalUrl(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

  bool AllPixels(std::uint32_t rgb) const {
    const Raster* bitmap = form.Background->Bitmap();
    return bitmap && std::all_of(bitmap->pixels.begin(), bitmap->pixels.end(),
                                 [rgb](std::uint32_t p) { return p == rgb; });
  }

  void Expect(const std::string& path, const std::set<std::string>& messages, Outcome outcome) {
    const std::vector<std::string> shown = Drop(path);
    EXPECT_LE(shown.size(), 1u);
    if (messages.empty()) {
      EXPECT_TRUE(shown.empty()) << "reported: " << shown.front();
    } else {
      ASSERT_EQ(shown.size(), 1u) << "no message";
      EXPECT_TRUE(messages.count(shown.front())) << "reported: " << shown.front();
    }
    if (outcome == Outcome::ocUnchanged) {
      EXPECT_TRUE(AllPixels(kBefore)) << "the background changed";
    } else if (outcome == Outcome::ocDrawn) {
      EXPECT_TRUE(AllPixels(kDropped)) << "the picture was not drawn";
    }
  }

  QTemporaryDir dir;
  CalculatorWindow form;
  std::vector<std::string> reports;

 private:
  ErrorReporter previous_;
};

const std::string kInvalidBitmap = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.";
const std::string kReadError = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ.";

TEST_F(DropTest, ThingsThatAreNotRegularFilesDrawNothing) {
  ASSERT_EQ(mkdir(Path("folder.bmp").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("folder.JPG").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(Path("fifo.bmp").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(Path("fifo.jpg").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", Path("null.bmp").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero.bmp").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero.jpg").c_str()), 0);
  ASSERT_EQ(symlink("/dev/urandom", Path("random.bmp").c_str()), 0);
  ASSERT_EQ(symlink(Path("missing.bmp").c_str(), Path("dangling.bmp").c_str()), 0);
  ASSERT_EQ(symlink(Path("folder.bmp").c_str(), Path("linked-folder.jpg").c_str()), 0);
  for (const char* name : {"folder.bmp", "folder.JPG", "fifo.bmp", "fifo.jpg", "null.bmp", "zero.bmp",
                           "zero.jpg", "random.bmp", "dangling.bmp", "linked-folder.jpg", "missing.bmp"}) {
    SCOPED_TRACE(name);
    Expect(Path(name), {}, Outcome::ocUnchanged);
  }
}

TEST_F(DropTest, ContentThatDoesNotMatchTheName) {
  WriteFile(Path("jpeg.bmp"), JpegBytes());
  WriteFile(Path("bitmap.jpg"), SolidBmp(kDropped));
  WriteFile(Path("empty.JPG"), {});
  WriteFile(Path("text.bmp"), Bytes{'h', 'e', 'l', 'l', 'o'});
  WriteFile(Path("picture.png"), SolidBmp(kDropped));
  {
    SCOPED_TRACE("JPEG data named .bmp");
    Expect(Path("jpeg.bmp"), {kInvalidBitmap}, Outcome::ocUnchanged);
  }
  {
    SCOPED_TRACE("BMP data named .jpg: passed over silently");
    Expect(Path("bitmap.jpg"), {}, Outcome::ocUnchanged);
  }
  {
    SCOPED_TRACE("empty .JPG: the decoder's empty-input error");
    Expect(Path("empty.JPG"), {"JPEG error #" + std::to_string(JERR_INPUT_EMPTY) + "."},
           Outcome::ocUnchanged);
  }
  {
    SCOPED_TRACE("five bytes named .bmp");
    Expect(Path("text.bmp"), {kReadError, kInvalidBitmap}, Outcome::ocUnchanged);
  }
  {
    SCOPED_TRACE("neither extension");
    Expect(Path("picture.png"), {}, Outcome::ocUnchanged);
  }
}

// Only the first item of a drop counts: a later picture is never drawn in
// place of a first item that is not one.
TEST_F(DropTest, OnlyTheFirstItemCounts) {
  WriteFile(Path("picture.bmp"), SolidBmp(kDropped));
  WriteFile(Path("notes.txt"), SolidBmp(kDropped));
  ASSERT_EQ(mkdir(Path("folder.bmp").c_str(), 0755), 0);
  const QUrl picture = LocalUrl(Path("picture.bmp"));
  struct Case {
    const char* what;
    QList<QUrl> urls;
    bool drawn;
  };
  const Case cases[] = {
      {"another kind of file first", {LocalUrl(Path("notes.txt")), picture}, false},
      {"a remote picture first", {QUrl("https://example.org/remote.bmp"), picture}, false},
      {"a missing picture first", {LocalUrl(Path("missing.bmp")), picture}, false},
      {"a folder named .bmp first", {LocalUrl(Path("folder.bmp")), picture}, false},
      {"the picture first", {picture, LocalUrl(Path("notes.txt")), LocalUrl(Path("missing.bmp"))}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> shown = Drop(c.urls);
    EXPECT_TRUE(shown.empty()) << "reported: " << shown.front();
    EXPECT_TRUE(AllPixels(c.drawn ? kDropped : kBefore)) << (c.drawn ? "not drawn" : "drawn");
  }
}

TEST_F(DropTest, FilesCutShort) {
  const Bytes whole = SolidBmp(kDropped, 380, 296);
  WriteFile(Path("header-only.bmp"), Bytes(whole.begin(), whole.begin() + 54));
  WriteFile(Path("half.bmp"), Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)));
  WriteFile(Path("cut-info.bmp"), Bytes(whole.begin(), whole.begin() + 30));
  WriteFile(Path("cut-file-header.bmp"), Bytes(whole.begin(), whole.begin() + 9));
  {
    SCOPED_TRACE("pixels missing: read as far as they go");
    Expect(Path("header-only.bmp"), {}, Outcome::ocAny);
    Expect(Path("half.bmp"), {}, Outcome::ocAny);
    // The bottom-up rows that are there are drawn.
    EXPECT_EQ(form.Background->Bitmap()->pixels.back(), kDropped);
  }
  {
    SCOPED_TRACE("headers cut short");
    Expect(Path("cut-info.bmp"), {kReadError, kInvalidBitmap}, Outcome::ocUnchanged);
    Expect(Path("cut-file-header.bmp"), {kReadError}, Outcome::ocUnchanged);
  }
}

// A header that promises a picture far larger than memory should hold, over
// a sparse file of that size: the drop must end, drawn or refused.
TEST_F(DropTest, HugeSparsePictureEnds) {
  const int side = 30000;
  Bytes header = SolidBmp(kDropped, 1, 1);
  header.resize(54);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = std::uint8_t(v >> (8 * i));
  };
  const std::uint64_t row = (std::uint64_t(side) * 3 + 3) / 4 * 4;
  put32(18, side);
  put32(22, side);
  put32(34, 0);
  WriteFile(Path("huge.bmp"), header);
  ASSERT_EQ(truncate(Path("huge.bmp").c_str(), off_t(54 + row * side)), 0);
  Drop(Path("huge.bmp"));
  EXPECT_LE(reports.size(), 1u);
  if (!reports.empty()) {
    EXPECT_EQ(reports.front(), "ﾒﾓﾘが足りません.");
  }
}

TEST_F(DropTest, FileChangingWhileItIsRead) {
  const std::string path = Path("changing.bmp");
  const Bytes whole = SolidBmp(kDropped, 380, 296);
  WriteFile(path, whole);
  std::atomic<bool> stop{false};
  // Cuts the file to random lengths and writes it whole again, in place, so
  // a reader can find it shorter than its header said, or longer again.
  std::thread changer([&] {
    unsigned seed = 7;
    while (!stop) {
      seed = seed * 1103515245 + 12345;
      const int fd = ::open(path.c_str(), O_WRONLY);
      if (fd < 0) continue;
      if (::ftruncate(fd, off_t(seed % whole.size())) != 0) ADD_FAILURE() << "ftruncate";
      if (::pwrite(fd, whole.data(), whole.size(), 0) < 0) ADD_FAILURE() << "pwrite";
      ::close(fd);
    }
  });
  const std::set<std::string> allowed = {kReadError, kInvalidBitmap};
  for (int i = 0; i < 200; ++i) {
    for (const std::string& shown : Drop(path)) EXPECT_TRUE(allowed.count(shown)) << "reported: " << shown;
  }
  stop = true;
  changer.join();
}

TEST_F(DropTest, NamesOfEveryKind) {
  const Bytes picture = SolidBmp(kDropped);
  const std::string base = dir.path().toStdString() + "/";
  const auto units = [](const std::string& path) { return QString::fromStdString(path).size(); };

  WriteFile(Path("日本語.bmp"), picture);
  WriteFile(Path("spaces and 'quotes' #1 %20.BMP"), picture);
  // 83 three-byte characters: a name of 253 bytes, within NAME_MAX, and a
  // path short enough in characters to be taken whole.
  std::string japanese;
  for (int i = 0; i < 83; ++i) japanese += "絵";
  WriteFile(Path(japanese + ".bmp"), picture);
  ASSERT_LT(units(Path(japanese + ".bmp")), 255);
  // A path of exactly 254 characters is taken whole; one character more is
  // cut to 254, which no longer ends in ".bmp" and is passed over.
  const std::string fits = base + std::string(254 - base.size() - 4, 'f') + ".bmp";
  const std::string cut = base + std::string(255 - base.size() - 4, 'c') + ".bmp";
  ASSERT_EQ(fits.size(), 254u);
  WriteFile(fits, picture);
  WriteFile(cut, picture);
  // NAME_MAX (255 bytes) exactly, in a path beyond 254 characters.
  const std::string longest = base + std::string(251, 'n') + ".bmp";
  WriteFile(longest, picture);

  for (const std::string& path :
       {Path("日本語.bmp"), Path("spaces and 'quotes' #1 %20.BMP"), Path(japanese + ".bmp"), fits}) {
    SCOPED_TRACE(path);
    Expect(path, {}, Outcome::ocDrawn);
  }
  for (const std::string& path : {cut, longest, base + std::string(300, 'x') + ".bmp"}) {
    SCOPED_TRACE(path);
    Expect(path, {}, Outcome::ocUnchanged);
  }
}

TEST_F(DropTest, UnreadableFileIsReportedWithItsPath) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string path = Path("locked.bmp");
  WriteFile(path, SolidBmp(kDropped));
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  Expect(path, {"ﾌｧｲﾙ " + path + " は開けません."}, Outcome::ocUnchanged);
}

}  // namespace
