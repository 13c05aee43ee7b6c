// The identity run: the integer x87 operations (core/x87_ops.h), both the
// compiler's 128-bit integer and the two-limb path, against the x87 unit,
// bit for bit, over N pairs from the edge classes of tests/core/x87_pairs.h
// (default 10^8; the core tests take the first 200000 of seed 31), each
// with all four operations. Prints the count, the mismatches and the time,
// and what one portable operation costs beside the unit's. x86 only.
//
//   arith_identity [PAIRS [SEED]]
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/x87_ops.h"
#include "tests/core/x87_pairs.h"

namespace {

using x87_pairs::kOps;
using x87_pairs::Portable;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Nanoseconds per operation of fn over the same pairs, all four operations.
template <class Fn>
double Cost(uint64_t seed, Fn fn) {
  constexpr int kPairs = 2000000;
  static x87_pairs::Pair pairs[kPairs];
  x87_pairs::SplitMix random(seed);
  for (auto& p : pairs) {
    p = x87_pairs::Next(random);
    if (p.b == 0.0) p.b = 1.0;
  }
  uint64_t sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const auto& p : pairs)
    for (char op : kOps) sink += std::bit_cast<uint64_t>(fn(op, p.a, p.b));
  const double s = Seconds(std::chrono::steady_clock::now() - start);
  if (sink == 42) std::puts("");  // keeps the results alive
  return s * 1e9 / (4.0 * kPairs);
}

}  // namespace

int main(int argc, char** argv) {
  if (!x87_pairs::kHaveHardware) {
    std::fprintf(stderr, "arith_identity: needs an x87 unit (x86)\n");
    return 2;
  }
  const uint64_t pairs = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2027;
  x87_pairs::SplitMix random(seed);
  uint64_t checked = 0, mismatches = 0;
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < pairs; ++i) {
    const x87_pairs::Pair p = x87_pairs::Next(random);
    for (char op : kOps) {
      if (op == '/' && p.b == 0.0) continue;
      const uint64_t unit = std::bit_cast<uint64_t>(x87_pairs::Hardware(op, p.a, p.b));
      const uint64_t limbs = std::bit_cast<uint64_t>(Portable<x87::Limbs>(op, p.a, p.b));
      const uint64_t wide = std::bit_cast<uint64_t>(Portable<x87::DefaultWide>(op, p.a, p.b));
      ++checked;
      if (limbs != unit || wide != unit) {
        if (++mismatches <= 20) {
          std::printf("mismatch: %a %c %a: unit %016llx, limbs %016llx, wide %016llx\n", p.a, op, p.b,
                      static_cast<unsigned long long>(unit), static_cast<unsigned long long>(limbs),
                      static_cast<unsigned long long>(wide));
        }
      }
    }
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  std::printf("pairs %llu (seed %llu), operations checked %llu, mismatches %llu, %.1f s\n",
              static_cast<unsigned long long>(pairs), static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(checked), static_cast<unsigned long long>(mismatches), seconds);
  std::printf("ns per operation: x87 unit %.2f, portable (wide) %.2f, portable (limbs) %.2f\n",
              Cost(seed, x87_pairs::Hardware), Cost(seed, Portable<x87::DefaultWide>),
              Cost(seed, Portable<x87::Limbs>));
  return mismatches == 0 ? 0 : 1;
}
