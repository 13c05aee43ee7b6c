// The picture dialog's preview pane: the selected file as a picture under a
// caption with its size, and a button (or a double click) that opens it at
// its own size in a window of its own. Previews load with Qt's image reader
// and never fail: whatever it cannot load shows as "(なし)".
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class PreviewArea;

class PicturePreview : public QWidget {
  Q_OBJECT

 public:
  explicit PicturePreview(QWidget* parent = nullptr);

  void ShowFile(const QString& path);
  QString CaptionText() const;
  bool HasPicture() const { return !picture_.isNull(); }
  bool PreviewButtonEnabled() const;
  const QImage& Picture() const { return picture_; }

  // The picture at its own size in a modal tool window titled "ﾌﾟﾚﾋﾞｭｰ".
  void OpenPreviewWindow();

 private:
  QImage picture_;
  QLabel* caption_;
  PreviewArea* area_;
  QToolButton* button_;
};

// What the preview shows for a file: a null image when it is no picture Qt
// can read, or one too large to hold (over 64 megapixels).
QImage LoadPreviewImage(const QString& path);
