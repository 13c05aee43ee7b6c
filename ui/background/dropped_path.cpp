#include "ui/background/dropped_path.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

std::optional<QString> FirstDroppedPath(const QMimeData& data) {
  // A path of up to 254 characters arrives whole, a longer one cut.
  constexpr qsizetype kMaxPath = 254;
  // Only the first item counts: when it is no local file, nothing is taken,
  // whatever the items after it are.
  const QList<QUrl> urls = data.urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
  QString path = urls.front().toLocalFile();
  if (path.isEmpty()) return std::nullopt;
  if (path.size() > kMaxPath) {
    qsizetype keep = kMaxPath;
    if (path.at(keep - 1).isHighSurrogate()) --keep;
    path.truncate(keep);
  }
  return path;
}
