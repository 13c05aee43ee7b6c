// Replays the fuzzing corpus (seeds and every input that ever crashed a
// fuzz target) through the decoders: failures are fine, crashes are not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/errors.h"
#include "fixtures.h"
#include "picture/jpeg.h"

namespace {

std::vector<std::filesystem::path> CorpusFiles(const char* target) {
  std::vector<std::filesystem::path> files;
  const auto dir = std::filesystem::path(RUMOKA_SOURCE_DIR) / "tests" / "fuzz-corpus" / target;
  // Subfolders are not entered, and a missing folder throws, which fails the calling test.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream-buffer iterators copy bytes unformatted, so whitespace values survive; a file that
  // cannot be opened gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Corpus, EveryBmpInputDrawsOrFailsCleanly) {
  const auto files = CorpusFiles("fuzz_bmp");
  // Without this check an empty folder would pass, since the loop would run zero times.
  EXPECT_FALSE(files.empty());
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    Raster r(24);
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    SpanSource src(bytes);
    try {
      // Only Exception counts as a clean failure; another type, such as std::bad_alloc, escapes
      // the catch and fails the test.
      DrawBmp(src, r);
    } catch (const Exception&) {
    }
  }
}

TEST(Corpus, EveryJpegInputDrawsOrFailsCleanly) {
  const auto files = CorpusFiles("fuzz_jpeg");
  EXPECT_FALSE(files.empty());
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    Raster r(24);
    try {
      // Bad headers throw from Load and later decoding errors from Draw, so one try covers both.
      JpegPicture::Load(ReadFile(path)).Draw(r);
    } catch (const Exception&) {
    }
    // And streamed from the file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    try {
      // Draw takes the descriptor again because a picture loaded from a file cannot be drawn
      // without it.
      JpegPicture::LoadFile(fd).Draw(r, fd);
    } catch (const Exception&) {
    }
    ::close(fd);
  }
}

}  // namespace
