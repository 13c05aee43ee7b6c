// The picture dialog's settings and its preview pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/background/draw_picture.h"
#include "ui/background/picture_dialog.h"
#include "ui/background/picture_preview.h"

// Readable QStrings in failure messages (found by argument-dependent lookup).
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The file is flushed and closed when `file` goes out of scope, so it is complete once this
// returns.
void Touch(const QString& path, const QByteArray& bytes = {}) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(PictureDialog, FiltersAndOptions) {
  OpenPictureDialog settings;
  std::unique_ptr<QFileDialog> dialog = settings.CreateDialog(nullptr);
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(dialog->defaultSuffix(), "bmp");
  EXPECT_FALSE(dialog->filter() & QDir::CaseSensitive);

  // What the user sees, and the patterns Qt takes from each entry.
  auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  QStringList shown;
  for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
  EXPECT_EQ(shown, QStringList({"すべてのﾌｧｲﾙ (*.bmp;*.jpg)", "ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)", "JPEG (*.jpg)"}));
  EXPECT_EQ(types->currentIndex(), 0);
  EXPECT_TRUE(dialog->nameFilters().value(0).endsWith("(*.bmp *.jpg)"));
  EXPECT_TRUE(dialog->nameFilters().value(1).endsWith("(*.bmp)"));
  EXPECT_TRUE(dialog->nameFilters().value(2).endsWith("(*.jpg)"));

  EXPECT_NE(dialog->findChild<PicturePreview*>(), nullptr);
}

TEST(PictureDialog, ListsPicturesInAnyLetterCase) {
  QTemporaryDir dir;
  for (const char* name : {"a.BMP", "b.Jpg", "c.bmp", "d.txt", "e.jpeg"}) Touch(dir.filePath(name));
  OpenPictureDialog settings;
  settings.SetFileName(dir.filePath("c.bmp"));
  std::unique_ptr<QFileDialog> dialog = settings.CreateDialog(nullptr);
  auto* model = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  const QModelIndex folder = model->index(dir.path());
  QElapsedTimer wait;
  wait.start();
  while (model->rowCount(folder) < 3 && wait.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  QStringList listed;
  for (int row = 0; row < model->rowCount(folder); ++row)
    listed << model->index(row, 0, folder).data().toString();
  listed.sort();
  EXPECT_EQ(listed, QStringList({"a.BMP", "b.Jpg", "c.bmp"}));
}

TEST(PictureDialog, OpensAtTheLastFile) {
  OpenPictureDialog settings;
  settings.SetFileName("/var/tmp/last.jpg");
  std::unique_ptr<QFileDialog> dialog = settings.CreateDialog(nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(), "/var/tmp");
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "last.jpg");
}

// Types `text` into the running dialog's name box, then confirms or cancels.
void AnswerDialog(const QString& text, bool confirm) {
  // Has to be called before Execute(), which blocks: the timer fires once the dialog's own event
  // loop runs. The captures are copies because this function has returned by then.
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(text);
    // QFileDialog hides accept(); QDialog's is the same virtual slot.
    QDialog* box = dialog;
    confirm ? box->accept() : box->reject();
  });
}

TEST(PictureDialog, TypedNameGetsBmpAndCancelKeepsTheLastChoice) {
  QTemporaryDir dir;
  OpenPictureDialog dialog;
  dialog.SetFileName(dir.filePath("start.jpg"));
  AnswerDialog("missing", true);
  ASSERT_TRUE(dialog.Execute(nullptr));
  EXPECT_EQ(dialog.FileName(), dir.filePath("missing.bmp"));

  AnswerDialog("other.jpg", false);
  EXPECT_FALSE(dialog.Execute(nullptr));
  EXPECT_EQ(dialog.FileName(), dir.filePath("missing.bmp"));
}

// Counts the preview's Shown(), its word that the selection shows.
class ShownWaiter {
 public:
  explicit ShownWaiter(PicturePreview& preview) {
    QObject::connect(&preview, &PicturePreview::Shown, &loop_, [this] {
      ++count_;
      loop_.quit();
    });
    net_.setSingleShot(true);
    QObject::connect(&net_, &QTimer::timeout, &loop_, &QEventLoop::quit);
  }
  int size() const { return count_; }
  // Waits for the next one; the minute is only a net against a hang.
  bool wait() {
    const int before = count_;
    net_.start(60000);
    loop_.exec();
    net_.stop();
    return count_ > before;
  }

 private:
  QEventLoop loop_;
  QTimer net_;
  int count_ = 0;
};

// The preview shows what LOAD would draw, through the program's own readers
// chosen by the extension, or that LOAD would refuse the file.
TEST(PicturePreview, ShowsWhatLoadWouldDrawOrItsRefusal) {
  QTemporaryDir dir;
  QImage pattern(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) pattern.setPixel(x, y, qRgb(x * 4, y * 5, 90));
  ASSERT_TRUE(pattern.save(dir.filePath("p.bmp"), "BMP"));
  Touch(dir.filePath("t.jpg"), "text, not a picture");
  // A picture Qt reads whatever its name, but LOAD refuses as a BMP.
  ASSERT_TRUE(pattern.save(dir.filePath("png.bmp"), "PNG"));
  ASSERT_TRUE(pattern.save(dir.filePath("bmp.png"), "BMP"));
  // A header claiming 20000 by 20000 pixels, and nothing after it.
  QByteArray huge = QByteArray::fromHex(
      "424d"
      "36000000"
      "00000000"
      "36000000"  // file header
      "28000000"
      "204e0000"
      "204e0000"
      "0100"
      "1800"
      "00000000"
      "00000000"
      "00000000"
      "00000000"
      "00000000"
      "00000000");
  Touch(dir.filePath("huge.bmp"), huge);

  struct Case {
    QString path;
    const char* caption;
    const char* refusal;
  };
  const Case cases[] = {
      {dir.filePath("p.bmp"), " (64x48)", ""},
      {dir.filePath("huge.bmp"), " (20000x20000)", ""},  // drawn as far as the file goes
      {dir.filePath("png.bmp"), "画像:", "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です"},
      {dir.filePath("t.jpg"), "画像:", ""},    // LOAD passes it over silently
      {dir.filePath("bmp.png"), "画像:", ""},  // not a name LOAD takes
      {dir.filePath("missing.bmp"), "画像:", ""},
      {dir.path(), "画像:", ""},
  };
  PicturePreview preview;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ShownWaiter shown(preview);
    preview.ShowFile(c.path);
    // Read on another thread: nothing shows before the event loop takes the result.
    EXPECT_EQ(preview.CaptionText(), QStringLiteral("画像:"));
    ASSERT_TRUE(shown.wait());
    EXPECT_EQ(preview.CaptionText(), QString::fromUtf8(c.caption));
    EXPECT_EQ(preview.RefusalText(), QString::fromUtf8(c.refusal));
    const bool picture = c.caption[0] == ' ';
    EXPECT_EQ(preview.HasPicture(), picture);
    EXPECT_EQ(preview.PreviewButtonEnabled(), picture);
  }

  // Pixel for pixel what LOAD draws.
  BackgroundImage image;
  DrawBitmapFile(dir.filePath("p.bmp"), image);
  ShownWaiter shown(preview);
  preview.ShowFile(dir.filePath("p.bmp"));
  ASSERT_TRUE(shown.wait());
  ASSERT_EQ(preview.Picture().size(), QSize(kBackgroundWidth, kBackgroundHeight));
  const Raster& drawn = *image.Bitmap();
  for (int y = 0; y < drawn.height; y += 37)
    for (int x = 0; x < drawn.width; x += 41)
      ASSERT_EQ(preview.Picture().pixel(x, y) & 0xFFFFFFu, drawn.pixels[std::size_t(y) * drawn.width + x])
          << x << "," << y;
}

// A newer selection wins over an older one still being read.
TEST(PicturePreview, TheLastSelectionIsWhatShows) {
  QTemporaryDir dir;
  ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB32).save(dir.filePath("a.bmp"), "BMP"));
  ASSERT_TRUE(QImage(32, 16, QImage::Format_RGB32).save(dir.filePath("b.bmp"), "BMP"));
  PicturePreview preview;
  ShownWaiter shown(preview);
  preview.ShowFile(dir.filePath("a.bmp"));
  preview.ShowFile(dir.filePath("b.bmp"));
  ASSERT_TRUE(shown.wait());
  EXPECT_EQ(preview.CaptionText(), QStringLiteral(" (32x16)"));
  EXPECT_EQ(shown.size(), 1);
}

}  // namespace
