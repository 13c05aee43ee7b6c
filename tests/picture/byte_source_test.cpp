// The file source beyond the seekable small-read case that the BMP tests
// use: pipes (skips must read), rows wider than its buffer (read straight
// into the caller's memory) and descriptors that cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "base/errors.h"
#include "fixtures.h"
#include "picture/bmp.h"
#include "picture/byte_source.h"

namespace {

// A picture most of whose rows the stretch skips, with varied pixels.
Bytes TallPicture(std::int32_t width, std::int32_t height) {
  Bytes b = BmpHeaders(width, height, 24);
  std::vector<std::uint8_t> data(std::size_t((width * 3 + 3) / 4 * 4) * std::size_t(height));
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 2654435761u >> 11);
  return b.raw(data);
}

Raster DrawFromFd(int fd) {
  Raster r(24);
  FileSource src(fd);
  DrawBmp(src, r);
  return r;
}

TEST(FileSource, DrawsAsMemoryDoesFromAPipeAndWithRowsWiderThanItsBuffer) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    bool pipe;
  } cases[] = {
      {"pipe: skipped rows are read and dropped", 7, 3000, true},
      {"file: rows of 90 KB are read straight through", 30000, 700, false},
      {"pipe: rows of 90 KB", 30000, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes picture = TallPicture(c.width, c.height);
    const std::vector<std::uint8_t>& bytes = picture.get();
    Raster fromFd;
    if (c.pipe) {
      int fds[2];
      ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      std::thread writer([&] {
        for (std::size_t done = 0; done < bytes.size();) {
          const ssize_t n = ::write(fds[1], bytes.data() + done, bytes.size() - done);
          if (n <= 0) break;
          done += std::size_t(n);
        }
        ::close(fds[1]);
      });
      fromFd = DrawFromFd(fds[0]);
      ::close(fds[0]);
      writer.join();
    } else {
      char path[] = "/tmp/codec-source-XXXXXX";
      const int fd = ::mkstemp(path);
      ASSERT_GE(fd, 0);
      ::unlink(path);
      ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
      ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
      fromFd = DrawFromFd(fd);
      ::close(fd);
    }
    EXPECT_EQ(fromFd.pixels, DrawBytes(bytes).pixels);
  }
}

TEST(FileSource, ADescriptorThatCannotBeReadIsAReadError) {
  // A folder opens, but reading it fails (EISDIR), for root too.
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  Raster r(24);
  const std::vector<std::uint32_t> before = r.pixels;
  FileSource src(fd);
  EXPECT_THROW(DrawBmp(src, r), ReadError);
  EXPECT_EQ(r.pixels, before);
  ::close(fd);
}

}  // namespace
