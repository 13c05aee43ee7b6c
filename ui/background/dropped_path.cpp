#include "ui/background/dropped_path.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

std::optional<QByteArray> FirstDroppedPath(const QMimeData& data) {
  // Only the first item counts: when it is no local file, nothing is taken,
  // whatever the items after it are.
  const QList<QUrl> urls = data.urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
  const QUrl& url = urls.front();
  // The bytes the URL's percent-encoding carries, decoded by no character
  // set: toLocalFile would take them as UTF-8 and lose any other name.
  QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!url.host().isEmpty()) path = "//" + url.host(QUrl::FullyEncoded).toLatin1() + path;
  if (path.isEmpty()) return std::nullopt;
  return path;
}
