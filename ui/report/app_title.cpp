#include "ui/report/app_title.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#include "ui/desktop/folders.h"

namespace {

std::optional<QString>& StoredTitle() {
  static std::optional<QString> title;
  return title;
}

}  // namespace

QString ApplicationTitle() {
  if (StoredTitle()) return *StoredTitle();
  return TitleFromExecutable(QFile::decodeName(ExecutablePath().c_str()));
}

void SetApplicationTitle(const QString& title) { StoredTitle() = title; }

QString TitleFromExecutable(const QString& path) {
  QString name = QFileInfo(path).fileName();
  if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
  // The first character stays as it is; only the rest is lowered.
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}
