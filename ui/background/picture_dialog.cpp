// PictureDialog: Qt's own (non-native) open-file dialog with the
// preview pane added beside its file list.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QStringList>

#include "ui/background/picture_dialog.h"
#include "ui/background/picture_preview.h"

namespace {

constexpr const char16_t* kFilter =
    u"すべてのﾌｧｲﾙ (*.bmp;*.jpg)|*.bmp;*.jpg|ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg";

// "description|pattern;pattern|..." as Qt name filters. Qt reads the patterns
// from the last parentheses, split at spaces, so each entry carries them a
// second time in that form; with HideNameFilterDetails the list then shows
// the descriptions exactly, e.g. "すべてのﾌｧｲﾙ (*.bmp;*.jpg)".
QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    out << parts[i] + QStringLiteral(" (") + patterns + u')';
  }
  return out;
}

}  // namespace

std::unique_ptr<QFileDialog> OpenPictureDialog::CreateDialog(QWidget* parent) const {
  auto dialog = std::make_unique<QFileDialog>(parent);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // One file, which need not exist.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(QStringLiteral("bmp"));
  // "*.bmp" also lists "X.BMP".
  dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
  const QStringList filters = NameFilters(QString::fromUtf16(kFilter));
  dialog->setNameFilters(filters);
  dialog->selectNameFilter(filters.first());
  if (!file_name_.isEmpty()) {
    const QFileInfo last(file_name_);
    dialog->setDirectory(last.absolutePath());
    dialog->selectFile(last.fileName());
  }

  auto* preview = new PicturePreview(dialog.get());
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  } else if (dialog->layout() != nullptr) {
    dialog->layout()->addWidget(preview);
  }
  QObject::connect(dialog.get(), &QFileDialog::currentChanged, preview, &PicturePreview::ShowFile);
  return dialog;
}

bool OpenPictureDialog::Execute(QWidget* parent) {
  std::unique_ptr<QFileDialog> dialog = CreateDialog(parent);
  if (dialog->exec() != QDialog::Accepted) return false;
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return false;
  file_name_ = files.first();
  return true;
}
