// Operand pairs for checking core/x87_ops.h against an x87 unit, shared by
// the core tests (a small share), the identity run in bench/ (10^8 pairs)
// and the number-text fuzz target. The pairs come from a seeded generator
// of our own, so every architecture sees the same ones.
#pragma once

#include <bit>
#include <cstdint>

#include "core/x87_ops.h"

namespace x87_pairs {

inline constexpr char kOps[] = {'+', '-', '*', '/'};

// The portable operation op names, on the given 128-bit type.
template <class Wide>
double Portable(char op, double a, double b) {
  switch (op) {
    case '+': return x87::Add<Wide>(a, b);
    case '-': return x87::Subtract<Wide>(a, b);
    case '*': return x87::Multiply<Wide>(a, b);
    default: return x87::Divide<Wide>(a, b);
  }
}

// The x87 unit's own result: extended operands, the operation, the store.
#if defined(__x86_64__) || defined(__i386__)
constexpr bool kHaveHardware = true;
inline double Hardware(char op, double a, double b) {
  volatile long double x = a, y = b;
  long double r = 0;
  switch (op) {
    case '+': r = x + y; break;
    case '-': r = x - y; break;
    case '*': r = x * y; break;
    default: r = x / y; break;
  }
  volatile double stored = static_cast<double>(r);
  return stored;
}
#else
constexpr bool kHaveHardware = false;
inline double Hardware(char, double, double) { return 0.0; }
#endif

// splitmix64: small, fast, and the same on every architecture.
class SplitMix {
 public:
  explicit SplitMix(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  uint64_t Below(uint64_t n) { return Next() % n; }

 private:
  uint64_t state_;
};

struct Pair {
  double a;
  double b;
};

namespace detail {

constexpr uint64_t kFraction = (uint64_t{1} << 52) - 1;

inline double Make(bool negative, uint64_t field, uint64_t fraction) {
  return std::bit_cast<double>((negative ? uint64_t{1} << 63 : 0) | (field << 52) | (fraction & kFraction));
}

// A significand with only a few bits set: products and sums of these land
// exactly on ties at the 64th and the 53rd bit, and on double roundings.
inline uint64_t Sparse(SplitMix& r) {
  uint64_t f = 0;
  for (uint64_t n = r.Below(4); n > 0; --n) f |= uint64_t{1} << r.Below(52);
  return f;
}

// A significand of runs of ones and zeros: carries through a whole run.
inline uint64_t Runs(SplitMix& r) {
  const uint64_t cut = r.Below(53);
  const uint64_t ones = cut == 0 ? 0 : kFraction >> (52 - (cut < 52 ? cut : 52));
  return r.Below(2) ? ones : kFraction ^ ones;
}

inline uint64_t Fraction(SplitMix& r) {
  switch (r.Below(4)) {
    case 0: return Sparse(r);
    case 1: return Runs(r);
    default: return r.Next();
  }
}

inline uint64_t Clamp(int64_t field) {
  return static_cast<uint64_t>(field < 0 ? 0 : field > 2046 ? 2046 : field);
}

inline double Special(SplitMix& r) {
  static constexpr uint64_t kBits[] = {
      0x0000000000000000u,  // zero
      0x0000000000000001u,  // smallest subnormal
      0x000fffffffffffffu,  // largest subnormal
      0x0010000000000000u,  // smallest normal
      0x0010000000000001u,  //
      0x3ff0000000000000u,  // 1
      0x3fefffffffffffffu,  // just below 1
      0x3ff0000000000001u,  // just above 1
      0x7fefffffffffffffu,  // largest
      0x7feffffffffffffeu,  //
      0x7fe0000000000000u,  //
      0x3ca0000000000000u,  // 2^-53
      0x3bf0000000000000u,  // 2^-64
  };
  const uint64_t bits = kBits[r.Below(sizeof kBits / sizeof kBits[0])];
  return std::bit_cast<double>(bits | (r.Below(2) ? uint64_t{1} << 63 : 0));
}

}  // namespace detail

// One pair from one of the edge classes: any finite doubles; exponents
// close together (cancellation, sticky bits); results near the overflow
// edge; subnormal operands and results; the special values above against
// anything.
inline Pair Next(SplitMix& r) {
  using namespace detail;
  // Every draw in its own statement: the order of a call's arguments is
  // the compiler's choice, and the pairs must not depend on it.
  const bool na = r.Below(2), nb = r.Below(2);
  auto draw = [&r](bool negative, int64_t field) {
    const uint64_t fraction = Fraction(r);
    return Make(negative, Clamp(field), fraction);
  };
  auto sparse = [&r](bool negative, int64_t field) {
    const uint64_t fraction = Sparse(r);
    return Make(negative, Clamp(field), fraction);
  };
  auto subnormal = [&r](bool negative) {
    const uint64_t bits = r.Next();
    return Make(negative, 0, bits >> r.Below(52));
  };
  auto any = [&r](bool negative) {
    const auto field = static_cast<int64_t>(r.Below(2047));
    return Make(negative, static_cast<uint64_t>(field), r.Next());
  };
  auto noise = [&r](uint64_t n) { return static_cast<int64_t>(r.Below(n)); };
  Pair p{};
  switch (r.Below(8)) {
    case 0:  // any finite pair
      p.a = any(na);
      p.b = any(nb);
      return p;
    case 1: {  // exponents within 80 of each other
      const int64_t e = noise(2047);
      p.a = draw(na, e);
      p.b = draw(nb, e + noise(161) - 80);
      return p;
    }
    case 2: {  // sparse significands at moderate exponents
      const int64_t e = noise(200) + 923;
      p.a = sparse(na, e);
      p.b = sparse(nb, e + noise(140) - 70);
      return p;
    }
    case 3: {  // products and quotients near the overflow edge
      const int64_t e = noise(1024) + 1023;
      const bool divide = r.Below(2);
      p.a = draw(na, e);
      p.b = draw(nb, (divide ? e - 1023 : 3069 - e) + noise(5) - 2);
      return p;
    }
    case 4:  // sums near the overflow edge
      p.a = draw(na, 2046 - noise(2));
      p.b = draw(nb, 2046 - noise(70));
      return p;
    case 5: {  // products and quotients near and below the subnormal range
      const int64_t e = noise(1100);
      const bool divide = r.Below(2);
      const int64_t target = -noise(70);  // the result's field, around 0
      p.a = draw(na, e);
      p.b = draw(nb, divide ? e - target + 1023 : target - e + 1023);
      return p;
    }
    case 6:  // subnormal operands
      p.a = subnormal(na);
      p.b = r.Below(2) ? subnormal(nb) : draw(nb, noise(60));
      return p;
    default: {  // special values against each other or anything
      const double other = r.Below(2) ? Special(r) : draw(nb, noise(2047));
      const double special = Special(r);
      if (r.Below(2)) {
        p.a = special;
        p.b = other;
      } else {
        p.a = other;
        p.b = special;
      }
      return p;
    }
  }
}

}  // namespace x87_pairs
