// The path the window takes from a drop.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "ui/background/dropped_path.h"

#include "picture_files.h"

namespace {

using namespace picture_files;

TEST(Drops, FirstItemOnlyTakenWholeAsTheFileSystemsBytes) {
  QMimeData several;
  several.setUrls({QUrl::fromLocalFile("/pics/a.txt"), QUrl::fromLocalFile("/pics/b.jpg")});
  EXPECT_EQ(FirstDroppedPath(several), QByteArray("/pics/a.txt"));
  // A first item that is no local file ends the search.
  QMimeData remoteFirst;
  remoteFirst.setUrls({QUrl("https://example.org/x.bmp"), QUrl::fromLocalFile("/pics/a.bmp")});
  EXPECT_EQ(FirstDroppedPath(remoteFirst), std::nullopt);

  QMimeData none;
  none.setText("/pics/a.bmp");
  EXPECT_EQ(FirstDroppedPath(none), std::nullopt);

  const QString longPath = "/" + QString(300, 'a') + "\U0001F600.bmp";
  QMimeData longDrop;
  longDrop.setUrls({QUrl::fromLocalFile(longPath)});
  EXPECT_EQ(FirstDroppedPath(longDrop), longPath.toUtf8());

  // The file manager's bytes, UTF-8 or not, percent-encoded.
  QMimeData bytes;
  bytes.setData("text/uri-list", "file:///pics/inv%FFalid%20%C3%A9.bmp\r\nfile:///pics/b.bmp\r\n");
  EXPECT_EQ(FirstDroppedPath(bytes), QByteArray("/pics/inv\xff"
                                                "alid \xc3\xa9.bmp"));
}

}  // namespace
