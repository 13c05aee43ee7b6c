// Operand pairs for checking core/x87_ops.h against an x87 unit, shared by
// the core tests (a small share), the identity run in bench/ (10^8 pairs)
// and the number-text fuzz target. The pairs come from a seeded generator
// of our own, so every architecture sees the same ones.
#pragma once

#include <bit>
#include <cstdint>

namespace x87_pairs {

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
class TRandom {
 public:
  explicit TRandom(uint64_t seed) : state_(seed) {}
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

struct TPair {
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
inline uint64_t Sparse(TRandom& r) {
  uint64_t f = 0;
  for (uint64_t n = r.Below(4); n > 0; --n) f |= uint64_t{1} << r.Below(52);
  return f;
}

// A significand of runs of ones and zeros: carries through a whole run.
inline uint64_t Runs(TRandom& r) {
  const uint64_t cut = r.Below(53);
  const uint64_t ones = cut == 0 ? 0 : kFraction >> (52 - (cut < 52 ? cut : 52));
  return r.Below(2) ? ones : kFraction ^ ones;
}

inline uint64_t Fraction(TRandom& r) {
  switch (r.Below(4)) {
    case 0: return Sparse(r);
    case 1: return Runs(r);
    default: return r.Next();
  }
}

inline uint64_t Clamp(int64_t field) {
  return static_cast<uint64_t>(field < 0 ? 0 : field > 2046 ? 2046 : field);
}

inline double Special(TRandom& r) {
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
inline TPair Next(TRandom& r) {
  using namespace detail;
  const bool na = r.Below(2), nb = r.Below(2);
  switch (r.Below(8)) {
    case 0: {  // any finite pair
      auto any = [&r](bool negative) { return Make(negative, r.Below(2047), r.Next()); };
      return {any(na), any(nb)};
    }
    case 1: {  // exponents within 80 of each other
      const auto e = static_cast<int64_t>(r.Below(2047));
      const int64_t d = static_cast<int64_t>(r.Below(161)) - 80;
      return {Make(na, Clamp(e), Fraction(r)), Make(nb, Clamp(e + d), Fraction(r))};
    }
    case 2: {  // sparse significands at moderate exponents
      const auto e = static_cast<int64_t>(r.Below(200)) + 923;
      return {Make(na, Clamp(e), Sparse(r)),
              Make(nb, Clamp(e + static_cast<int64_t>(r.Below(140)) - 70), Sparse(r))};
    }
    case 3: {  // products and quotients near the overflow edge
      const auto e = static_cast<int64_t>(r.Below(1024)) + 1023;
      const bool divide = r.Below(2);
      const int64_t other = divide ? e - 2046 + static_cast<int64_t>(r.Below(5)) - 2 + 1023
                                   : 3069 - e + static_cast<int64_t>(r.Below(5)) - 2;
      return {Make(na, Clamp(e), Fraction(r)), Make(nb, Clamp(other), Fraction(r))};
    }
    case 4: {  // sums near the overflow edge
      return {Make(na, 2046 - r.Below(2), Fraction(r)),
              Make(nb, Clamp(2046 - static_cast<int64_t>(r.Below(70))), Fraction(r))};
    }
    case 5: {  // products and quotients near and below the subnormal range
      const auto e = static_cast<int64_t>(r.Below(1100));
      const bool divide = r.Below(2);
      const int64_t target = -static_cast<int64_t>(r.Below(70));  // the result's field, around 0
      const int64_t other = divide ? e - target + 1023 : target - e + 1023;
      return {Make(na, Clamp(e), Fraction(r)), Make(nb, Clamp(other), Fraction(r))};
    }
    case 6: {  // subnormal operands
      const auto sub = [&r](bool negative) { return Make(negative, 0, r.Next() >> r.Below(52)); };
      return {sub(na), r.Below(2) ? sub(nb) : Make(nb, r.Below(60), Fraction(r))};
    }
    default: {  // special values against each other or anything
      const double other = r.Below(2) ? Special(r) : Make(nb, r.Below(2047), Fraction(r));
      return r.Below(2) ? TPair{Special(r), other} : TPair{other, Special(r)};
    }
  }
}

}  // namespace x87_pairs
