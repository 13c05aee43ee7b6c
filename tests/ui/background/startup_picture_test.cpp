// The picture the window starts with: the saved background, else the
// default, drawn at once or read ahead on a thread.
#include <gtest/gtest.h>

#include <functional>

#include "ui/background/picture_paths.h"
#include "ui/background/startup_picture.h"

#include "picture_files.h"

namespace {

using namespace picture_files;

TEST_F(BackgroundTest, StartupDrawsSavedElseDefault) {
  // A BMP's two headers take 14 + 40 = 54 bytes and this text has 68, so the header can be read in
  // full and the failure is an invalid graphic, not a read error.
  constexpr std::string_view kNotBmp = "GIF89a: longer than a BMP's file and info headers, but no BMP at all";
  const Raster saved = Pattern(), fallback = Solid(0x123456);
  struct Case {
    const char* name;
    bool hasSaved, savedValid, hasDefault;
    const Raster* drawn;  // nullptr: no background
    bool fails;
  };
  // An invalid saved file does not fall back to the default: the third case has a good default,
  // yet expects the failure and no background.
  const Case cases[] = {
      {"both", true, true, true, &saved, false},
      {"default only", false, false, true, &fallback, false},
      {"saved invalid", true, false, true, nullptr, true},
      {"neither", false, false, false, nullptr, false},
  };
  // Drawn at once, or read ahead on another thread and drawn later.
  const std::function<void(BackgroundImage&, const QString&)> ways[] = {
      [](BackgroundImage& image, const QString& dir) { DrawStartupPicture(image, QFile::encodeName(dir)); },
      [](BackgroundImage& image, const QString& dir) {
        // Reader and drawing both run inside FailureOf, so a failure met while reading ahead has
        // to reach the calling thread as the same exception that drawing at once throws.
        StartupPictureReader(QFile::encodeName(dir), QFile::encodeName(dir)).DrawInto(image);
      },
  };
  for (const Case& c : cases) {
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(std::string(c.name) + (way ? ", read ahead" : ", at once"));
      // A fresh folder for each way, so no file from an earlier case can be found.
      QTemporaryDir exeDir;
      if (c.hasSaved) {
        WriteFile(QFile::decodeName(SavedBackgroundPath(QFile::encodeName(exeDir.path()))),
                  c.savedValid ? EncodeBmp(saved) : Bytes(kNotBmp.begin(), kNotBmp.end()));
      }
      if (c.hasDefault)
        WriteFile(QFile::decodeName(DefaultPicturePath(QFile::encodeName(exeDir.path()))),
                  EncodeBmp(fallback));
      BackgroundImage startup;
      // FailureOf returns "no failure" when nothing is thrown, so one comparison covers the good
      // and the failing cases.
      EXPECT_EQ(FailureOf<InvalidGraphicError>([&] { ways[way](startup, exeDir.path()); }),
                c.fails ? std::string(msg::kInvalidGraphic) : "no failure");
      // Must stop the test on a mismatch, as the lines below dereference the bitmap.
      ASSERT_EQ(startup.HasBitmap(), c.drawn != nullptr);
      if (c.drawn) {
        EXPECT_EQ(startup.Bitmap()->pixels, c.drawn->pixels);
        EXPECT_EQ(startup.Bitmap()->bitsPerPixel, DisplayDepth());
      }
    }
  }
}

}  // namespace
