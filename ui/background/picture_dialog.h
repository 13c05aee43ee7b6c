// The open-picture dialog: which file the user picks, with a preview. It
// draws nothing itself; the window hands the chosen file to the background.
#pragma once

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

// PictureDialog: an open-file dialog with a picture preview pane that
// remembers the chosen file between openings.
class OpenPictureDialog {
 public:
  // Runs the dialog modally; true and FileName() set when a file was chosen.
  // A typed name without an extension gets ".bmp".
  bool Execute(QWidget* parent);
  QString FileName() const { return file_name_; }
  void SetFileName(const QString& fileName) { file_name_ = fileName; }
  // The configured dialog, not yet shown (Execute runs one of these).
  std::unique_ptr<QFileDialog> CreateDialog(QWidget* parent) const;

 private:
  QString file_name_;
};
