// Where the saved and the default picture lie.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ui/background/picture_paths.h"

#include "picture_files.h"

namespace {

using namespace picture_files;

TEST(PicturePaths, BesideTheExecutable) {
  const QString exeDir = ExecutableDir();
  EXPECT_FALSE(exeDir.endsWith('/'));
  EXPECT_EQ(exeDir, QCoreApplication::applicationDirPath());
  EXPECT_EQ(SavedBackgroundPath("/opt/calc"), "/opt/calc/QOBAGRP.bmp");
  // The root folder already ends in a slash, so joining must not add a second one; the other
  // folders get theirs from the join.
  EXPECT_EQ(DefaultPicturePath("/"), "/QOBAG01.bmp");
}

}  // namespace
