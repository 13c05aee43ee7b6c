// Micro-benchmarks of the calculator core: the two number/text conversions
// and HandleKey driven by key sequences. A counting operator new reports,
// as the counter allocs_per_key, how many heap allocations a key press
// makes; an ordinary key press needs none.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "core/number_text.h"

namespace {
// Plain counter: the benchmarks run on one thread.
std::size_t g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// Out of line, so the compiler does not pair a visible malloc with free and
// warn about a mismatched delete.
[[gnu::noinline]] static void Release(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

// Backs the display with fixed buffers, so the display itself never
// allocates and every counted allocation is the engine's.
class FixedDisplay final : public CalcDisplay {
 public:
  std::string_view GetMainText() const override { return {main_.data(), main_len_}; }
  void SetMainText(std::string_view t) override { main_len_ = Put(main_, t); }
  void SetOperatorText(std::string_view t) override { op_len_ = Put(op_, t); }
  void SetMemoryText(std::string_view t) override { mem_len_ = Put(mem_, t); }
  void ToggleHelpPanel() override { help_ = !help_; }

 private:
  template <std::size_t N>
  static std::size_t Put(std::array<char, N>& buf, std::string_view t) {
    const std::size_t n = t.size() < N ? t.size() : N;
    t.copy(buf.data(), n);
    return n;
  }
  std::array<char, 256> main_{}, op_{}, mem_{};
  std::size_t main_len_ = 0, op_len_ = 0, mem_len_ = 0;
  bool help_ = false;
};

const std::vector<double>& Numbers() {
  static const std::vector<double> v = {
      0.0,      1.0,       -1.0,          3.141592653589793,     1.0 / 3.0, 1e15, 123456789012345.0, 1e300,
      -2.5e-10, 0.1 + 0.2, 6.02214076e23, 1.7976931348623157e308};
  return v;
}

void BM_NumberToText(benchmark::State& state) {
  const auto& numbers = Numbers();
  for (auto _ : state)
    for (double d : numbers) benchmark::DoNotOptimize(NumberToText(d));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(BM_NumberToText);

void BM_TextToNumber(benchmark::State& state) {
  std::vector<std::string> texts;
  for (double d : Numbers())
    if (d < 1e308) texts.push_back(NumberToText(d).str());
  texts.insert(texts.end(), {"127", "5.", ".", "-0.000123", "999999999999999"});
  for (auto _ : state)
    for (const std::string& t : texts) benchmark::DoNotOptimize(TextToNumber(t));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_TextToNumber);

// Runs codes on a fresh engine per iteration; reports key presses per
// second and the heap allocations per key press.
void RunKeys(benchmark::State& state, const std::vector<int32_t>& codes) {
  std::size_t allocations = 0;
  for (auto _ : state) {
    FixedDisplay display;
    CalcEngine engine(display);
    display.SetMainText("0");
    const std::size_t before = g_allocations;
    for (int32_t code : codes) engine.HandleKey(code);
    allocations += g_allocations - before;
    benchmark::DoNotOptimize(engine.State());
  }
  const auto keys = state.iterations() * static_cast<std::int64_t>(codes.size());
  state.SetItemsProcessed(keys);
  state.counters["allocs_per_key"] = static_cast<double>(allocations) / static_cast<double>(keys);
}

// 1234.56 + 789 * 3 = = (repeat) +/- M+ 42 / 7 = M- MR backspace C AC MC:
// digits, point, every operator, equals twice, sign, memory, editing keys.
const std::vector<int32_t> kMixed = {49, 50, 51,  52, 110, 53, 54, 107, 55, 56, 57, 106, 51, 13, 13, 32, 80,
                                     52, 50, 111, 55, 13,  77, 82, 8,   8,  67, 57, 109, 49, 13, 65, 68};
void BM_HandleKeySequence(benchmark::State& state) { RunKeys(state, kMixed); }
BENCHMARK(BM_HandleKeySequence);

// Typing a 15-digit number with a point and editing it: the commonest keys.
const std::vector<int32_t> kTyping = {49, 50, 51, 52, 53, 54, 55, 190, 56, 57,
                                      48, 49, 50, 51, 52, 53, 8,  8,   53, 54};
void BM_HandleKeyTyping(benchmark::State& state) { RunKeys(state, kTyping); }
BENCHMARK(BM_HandleKeyTyping);

// An entry longer than the engine's inline copy (64 characters) is the one
// case that may allocate; it shows the counter sees the engine's allocations.
void BM_HandleKeyLongEntry(benchmark::State& state) { RunKeys(state, std::vector<int32_t>(80, 55)); }
BENCHMARK(BM_HandleKeyLongEntry);

}  // namespace

BENCHMARK_MAIN();
