// Ordinary key presses run without touching the heap. The global operator
// new of this test program counts its calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/engine.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Replacing the global allocation functions with malloc/free is the point
// here; GCC cannot see that the pair matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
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
#pragma GCC diagnostic pop

namespace {

// Holds its texts in fixed arrays, so every allocation seen is the engine's.
class FixedDisplay : public CalcDisplay {
 public:
  std::string_view GetMainText() const override { return {main_, main_len_}; }
  void SetMainText(std::string_view t) override { Put(main_, main_len_, t); }
  void SetOperatorText(std::string_view t) override { Put(op_, op_len_, t); }
  void SetMemoryText(std::string_view t) override { Put(memory_, memory_len_, t); }
  void ToggleHelpPanel() override {}

 private:
  static void Put(char* buf, std::size_t& len, std::string_view t) {
    len = t.size() < 400 ? t.size() : 400;
    std::memmove(buf, t.data(), len);
  }
  char main_[400] = "0", op_[400] = "=", memory_[400] = "0";
  std::size_t main_len_ = 1, op_len_ = 1, memory_len_ = 1;
};

TEST(CoreEngine, KeyPressesDoNotAllocate) {
  FixedDisplay display;
  CalcEngine engine(display);
  // 1 2 . 5 + 3 X 7 = = CS M+ RM BS / 4 = M- C A End Shift H 8 . 5
  const int32_t codes[] = {49, 50,  190, 53, 107, 51, 106, 55, 13, 13, 32,  38,  39,
                           8,  111, 52,  13, 77,  67, 65,  35, 16, 72, 104, 110, 101};
  engine.HandleKey(16);  // any one-time set-up happens outside the count
  const long before = gAllocations.load();
  for (int32_t code : codes) engine.HandleKey(code);
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_EQ(std::string(display.GetMainText()), "8.5");
}

}  // namespace
