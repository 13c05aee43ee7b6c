// The path the window takes from a drop.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "ui/background/dropped_path.h"

#include "picture_files.h"

namespace {

using namespace picture_files;

TEST(Drops, FirstItemOnlyCutTo254) {
  QMimeData several;
  several.setUrls({QUrl::fromLocalFile("/pics/a.txt"), QUrl::fromLocalFile("/pics/b.jpg")});
  EXPECT_EQ(FirstDroppedPath(several), QString("/pics/a.txt"));
  // A first item that is no local file ends the search.
  QMimeData remoteFirst;
  remoteFirst.setUrls({QUrl("https://example.org/x.bmp"), QUrl::fromLocalFile("/pics/a.bmp")});
  EXPECT_EQ(FirstDroppedPath(remoteFirst), std::nullopt);

  QMimeData none;
  none.setText("/pics/a.bmp");
  EXPECT_EQ(FirstDroppedPath(none), std::nullopt);

  const QString longPath = "/" + QString(300, 'a') + ".bmp";
  QMimeData longDrop;
  longDrop.setUrls({QUrl::fromLocalFile(longPath)});
  EXPECT_EQ(FirstDroppedPath(longDrop), longPath.left(254));

  // A character outside the BMP is not split: the cut falls before it.
  const QString wide = "/" + QString(252, 'a') + QString::fromUtf8("\U0001F600") + ".jpg";
  QMimeData wideDrop;
  wideDrop.setUrls({QUrl::fromLocalFile(wide)});
  EXPECT_EQ(FirstDroppedPath(wideDrop), wide.left(253));
}

}  // namespace
