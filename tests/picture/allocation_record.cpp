// A replacement operator new that can record what the codecs allocate.
#include <atomic>
#include <cstdlib>
#include <new>

#include "fixtures.h"

namespace {
std::atomic<bool> recording{false};
std::atomic<std::size_t> largest{0};
// Frees subtract nothing, so this is the sum of requests, not peak use.
std::atomic<std::size_t> total{0};
}  // namespace

void* operator new(std::size_t n) {
  if (recording.load(std::memory_order_relaxed)) {
    total += n;
    std::size_t seen = largest.load();
    while (n > seen && !largest.compare_exchange_weak(seen, n)) {
    }
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// GoogleTest 1.16 (Debian 13) and later allocate with new (std::nothrow):
// that form comes here too, or the sanitizer's own allocation would reach
// the free() above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

// The counters are global, so a second overlapping record would zero the first one's figures.
AllocationRecord::AllocationRecord() {
  largest = 0;
  total = 0;
  recording = true;
}
AllocationRecord::~AllocationRecord() { recording = false; }
std::size_t AllocationRecord::Largest() const { return largest; }
std::size_t AllocationRecord::Total() const { return total; }
