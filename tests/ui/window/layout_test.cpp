// The layout table's own lookups.
#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include "ui/window/layout.h"

namespace {

TEST(Layout, EveryKeyHasItsOwnName) {
  QSet<QString> names;
  for (int number = 1; number <= 29; ++number) {
    const QString name = QString::fromUtf8(layout::KeyAccessibleName(number));
    EXPECT_FALSE(name.isEmpty()) << number;
    EXPECT_FALSE(names.contains(name)) << "two keys called " << name.toStdString();
    names.insert(name);
  }
  EXPECT_TRUE(layout::KeyAccessibleName(0).empty());
  EXPECT_TRUE(layout::KeyAccessibleName(30).empty());
}

}  // namespace
