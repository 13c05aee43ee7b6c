// The layout table's keys: one for each role, each with a name of its own.
#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include "ui/window/layout.h"

namespace {

TEST(Layout, EveryKeyHasItsOwnRoleAndName) {
  QSet<QString> names;
  QSet<int> roles;
  for (const layout::ControlSpec& entry : layout::kClientControls) {
    // Labels and other non-key controls must carry no role; skipping them here keeps their names
    // out of the uniqueness check.
    if (entry.Kind != layout::ControlKind::ckKey) {
      EXPECT_EQ(entry.Role, KeyRole::None);
      continue;
    }
    const QString name = QString::fromUtf8(entry.AccessibleName);
    EXPECT_FALSE(name.isEmpty()) << entry.Number;
    // Looked up before the insert, since afterwards the set would contain every name.
    EXPECT_FALSE(names.contains(name)) << "two keys called " << name.toStdString();
    names.insert(name);
    EXPECT_NE(entry.Role, KeyRole::None) << name.toStdString();
    EXPECT_FALSE(roles.contains(static_cast<int>(entry.Role)))
        << "two keys for one role: " << name.toStdString();
    roles.insert(static_cast<int>(entry.Role));
  }
  // The one taken off is None, which no key may carry; a role without a key leaves the set short.
  EXPECT_EQ(roles.size(), static_cast<qsizetype>(kKeyRoleCount) - 1);
}

}  // namespace
