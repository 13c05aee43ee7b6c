// The picture dialog's preview pane: the selected file as a picture under a
// caption with its size, and a button (or a double click) that opens it at
// its own size in a window of its own. A preview is what LOAD would draw:
// the file goes through the program's own BMP and JPEG readers, chosen by
// its extension as LOAD chooses, on a thread of its own; a file that LOAD
// would refuse shows "(なし)" with the refusal's message. Nothing is ever
// reported in a box: what the user confirms is tested when it is drawn.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <atomic>
#include <future>
#include <memory>
#include <vector>

class QLabel;
class QToolButton;
class PreviewArea;

// What the preview shows for a file: the background that LOAD would draw
// from it (null when it would draw nothing), the picture's own size, and
// the message LOAD would show instead (empty when none).
struct PreviewResult {
  QImage background;
  QSize size;
  QString refusal;
};

// Reads path (the file system's bytes) as LOAD would, at the given depth.
// Stops early, with an empty preview, once *cancel turns true.
PreviewResult LoadPreview(const QByteArray& path, int depth, const std::atomic<bool>& cancel);

class PicturePreview : public QWidget {
  Q_OBJECT

 public:
  explicit PicturePreview(QWidget* parent = nullptr);
  // Cancels the reads still running and waits for them.
  ~PicturePreview() override;

  // Starts reading the file; Shown() once its preview shows. A newer
  // selection cancels the reading of an older one.
  void ShowFile(const QString& path);
  QString CaptionText() const;
  bool HasPicture() const { return !preview_.background.isNull(); }
  bool PreviewButtonEnabled() const;
  const QImage& Picture() const { return preview_.background; }
  const QString& RefusalText() const { return preview_.refusal; }

  // The picture at its own size in a modal tool window titled "ﾌﾟﾚﾋﾞｭｰ".
  void OpenPreviewWindow();

 signals:
  void Shown();

 private:
  void Show(PreviewResult preview);

  struct Reading {
    std::shared_ptr<std::atomic<bool>> cancel;
    std::future<void> done;
  };
  std::vector<Reading> reads_;
  unsigned selection_ = 0;
  PreviewResult preview_;
  QLabel* caption_;
  PreviewArea* area_;
  QToolButton* button_;
};
