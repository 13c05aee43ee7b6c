// The integer x87 operations against the x87 unit itself, bit for bit, on
// a seeded share of the identity run's pairs (bench/arith_identity.cpp runs
// 10^8). Where there is no x87 unit, the same pairs must give the digest
// the unit gives, so every architecture is held to amd64's bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/x87_ops.h"
#include "tests/core/x87_pairs.h"

namespace {

using x87_pairs::kOps;
using x87_pairs::Portable;

constexpr int kPairs = 200000;
// FNV-1a over every result's bits of the first kPairs pairs of seed 31, as
// the x87 unit computes them (checked against it on x86 below).
constexpr uint64_t kHardwareDigest = 0xf78e8fcc1cc9928fu;

std::string Show(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%016llx)", v,
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
  return text;
}

// Runs every pair through fn(op, a, b), which returns the result's bits;
// yields the digest and counts the mismatches fn reports.
template <class Fn>
uint64_t Digest(Fn fn) {
  x87_pairs::SplitMix random(31);
  uint64_t digest = 0xcbf29ce484222325u;
  for (int i = 0; i < kPairs; ++i) {
    const x87_pairs::Pair p = x87_pairs::Next(random);
    for (char op : kOps) {
      if (op == '/' && p.b == 0.0) continue;  // refused before any arithmetic
      const uint64_t bits = fn(op, p.a, p.b);
      for (int k = 0; k < 64; k += 8) digest = (digest ^ ((bits >> k) & 0xff)) * 0x100000001b3u;
    }
  }
  return digest;
}

template <class Wide>
uint64_t CheckedDigest(const char* name) {
  int mismatches = 0;
  const uint64_t digest = Digest([&](char op, double a, double b) {
    const double mine = Portable<Wide>(op, a, b);
    if (x87_pairs::kHaveHardware) {
      const double unit = x87_pairs::Hardware(op, a, b);
      if (std::bit_cast<uint64_t>(mine) != std::bit_cast<uint64_t>(unit) && ++mismatches <= 10) {
        ADD_FAILURE() << name << ": " << Show(a) << " " << op << " " << Show(b) << " gives " << Show(mine)
                      << ", the x87 unit " << Show(unit);
      }
    }
    return std::bit_cast<uint64_t>(mine);
  });
  EXPECT_EQ(mismatches, 0) << name;
  return digest;
}

TEST(CoreX87Ops, LimbsGiveTheUnitsBits) {
  if (x87_pairs::kHaveHardware) {
    EXPECT_EQ(Digest([](char op, double a, double b) {
                return std::bit_cast<uint64_t>(x87_pairs::Hardware(op, a, b));
              }),
              kHardwareDigest);
  }
  EXPECT_EQ(CheckedDigest<x87::Limbs>("limbs"), kHardwareDigest);
}

#ifdef __SIZEOF_INT128__
TEST(CoreX87Ops, NativeGivesTheUnitsBits) {
  EXPECT_EQ(CheckedDigest<x87::Native>("__int128"), kHardwareDigest);
}
#endif

// A few results named on their own, so a fault shows its operands: the
// first division rounds twice to a different last bit than one rounding.
TEST(CoreX87Ops, KnownResults) {
  struct EdgeCase {
    char op;
    double a, b;
    uint64_t bits;
  };
  const EdgeCase cases[] = {
      {'/', 1.1594377123015907, 1155.0284884272096, 0x3f507250be2dca14u},
      {'+', 0.0, -0.0, 0x0000000000000000u},
      {'-', -0.0, 0.0, 0x8000000000000000u},
      {'-', 5.0, 5.0, 0x0000000000000000u},
      {'*', -1e-300, 1e-300, 0x8000000000000000u},
      {'/', 0x1p-1074, 2.0, 0x0000000000000000u},  // a tie at the store goes to even
      {'/', 0x3p-1074, 2.0, 0x0000000000000002u},  // 1.5 subnormal units go up
      {'*', 0x1.fffffffffffffp1023, 2.0, 0x7ff0000000000000u},
      {'/', -0x1.fffffffffffffp1023, 0.5, 0xfff0000000000000u},
  };
  for (const EdgeCase& c : cases) {
    EXPECT_EQ(std::bit_cast<uint64_t>(Portable<x87::Limbs>(c.op, c.a, c.b)), c.bits)
        << Show(c.a) << " " << c.op << " " << Show(c.b);
  }
}

}  // namespace
