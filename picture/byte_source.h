// Where the decoders read from: bytes in memory or an open file, read in
// order with skipping. A source never opens or closes a file itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Sequential input with skipping; Read returns fewer bytes only at the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t Read(void* dst, std::size_t n) = 0;
  virtual std::uint64_t Skip(std::uint64_t n);  // returns bytes skipped
};

class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(void* dst, std::size_t n) override;
  std::uint64_t Skip(std::uint64_t n) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Reads an open POSIX file descriptor in chunks from its current position;
// the descriptor stays the caller's to close. A failing read throws
// ReadError. Skips seek when the descriptor is a regular file.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(int fd);
  std::size_t Read(void* dst, std::size_t n) override;
  std::uint64_t Skip(std::uint64_t n) override;

 private:
  bool Fill();
  int fd_;
  bool seekable_ = false;
  std::uint64_t remaining_ = 0;  // bytes left in the file when seekable_
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0, end_ = 0;
};
