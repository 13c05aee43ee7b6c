// Widget tests run on Qt's offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include "ui/application.h"
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The program's own application object, so failures go through its notify().
  TApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
