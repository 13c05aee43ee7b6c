// One operation of an x87 unit in extended precision, in integer arithmetic:
// the exact result of two finite doubles is rounded to nearest-even at 64
// significant bits, then stored into a double with round to nearest-even,
// gradual underflow and overflow to infinity, as the unit's store does. Two
// doubles never leave the extended exponent range, so the first rounding
// has no limits of its own.
//
// No long double is involved: its format differs between architectures.
// The arithmetic runs on a 128-bit unsigned type, the compiler's own where
// it has one and two 64-bit limbs otherwise (32-bit targets); both give the
// same bits and the tests run both.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

namespace x87 {

// 128 bits in two limbs.
struct Limbs {
  uint64_t hi = 0;
  uint64_t lo = 0;

  static Limbs From(uint64_t x) { return {0, x}; }
  static Limbs Product(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffffu)};
  }
  // The quotient and remainder by d, which is below 2^53: eleven bits at a
  // time, so that the running remainder shifted stays within 64 bits.
  static Limbs Divide(Limbs n, uint64_t d, uint64_t& remainder) {
    Limbs q;
    uint64_t r = 0;
    for (int pos = Width(n); pos > 0;) {
      const int step = pos < 11 ? pos : 11;
      pos -= step;
      r = (r << step) | ((n >> pos).lo & ((uint64_t{1} << step) - 1));
      q = (q << step) | Limbs::From(r / d);
      r %= d;
    }
    remainder = r;
    return q;
  }
  static int Width(Limbs x) { return x.hi != 0 ? 128 - std::countl_zero(x.hi) : 64 - std::countl_zero(x.lo); }
  uint64_t Low() const { return lo; }

  friend Limbs operator<<(Limbs x, int n) {
    if (n == 0) return x;
    if (n >= 64) return {x.lo << (n - 64), 0};
    return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
  }
  friend Limbs operator>>(Limbs x, int n) {
    if (n == 0) return x;
    if (n >= 64) return {0, x.hi >> (n - 64)};
    return {x.hi >> n, (x.lo >> n) | (x.hi << (64 - n))};
  }
  friend Limbs operator|(Limbs x, Limbs y) { return {x.hi | y.hi, x.lo | y.lo}; }
  friend Limbs operator+(Limbs x, Limbs y) {
    const uint64_t lo = x.lo + y.lo;
    return {x.hi + y.hi + (lo < x.lo ? 1 : 0), lo};
  }
  friend Limbs operator-(Limbs x, Limbs y) { return {x.hi - y.hi - (x.lo < y.lo ? 1 : 0), x.lo - y.lo}; }
  friend bool operator<(Limbs x, Limbs y) { return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo; }
  friend bool operator==(Limbs x, Limbs y) = default;
};

#ifdef __SIZEOF_INT128__
// The compiler's 128-bit integer, with the interface of Limbs.
struct Native {
  __extension__ typedef unsigned __int128 TValue;
  TValue v = 0;

  static Native From(uint64_t x) { return {x}; }
  static Native Product(uint64_t a, uint64_t b) { return {TValue{a} * b}; }
  static Native Divide(Native n, uint64_t d, uint64_t& remainder) {
    remainder = static_cast<uint64_t>(n.v % d);
    return {n.v / d};
  }
  static int Width(Native x) {
    const auto hi = static_cast<uint64_t>(x.v >> 64);
    return hi != 0 ? 128 - std::countl_zero(hi) : 64 - std::countl_zero(static_cast<uint64_t>(x.v));
  }
  uint64_t Low() const { return static_cast<uint64_t>(v); }

  friend Native operator<<(Native x, int n) { return {x.v << n}; }
  friend Native operator>>(Native x, int n) { return {x.v >> n}; }
  friend Native operator|(Native x, Native y) { return {x.v | y.v}; }
  friend Native operator+(Native x, Native y) { return {x.v + y.v}; }
  friend Native operator-(Native x, Native y) { return {x.v - y.v}; }
  friend bool operator<(Native x, Native y) { return x.v < y.v; }
  friend bool operator==(Native x, Native y) = default;
};
using DefaultWide = Native;
#else
using DefaultWide = Limbs;
#endif

namespace detail {

constexpr uint64_t kSignBit = uint64_t{1} << 63;
constexpr uint64_t kHidden = uint64_t{1} << 52;

// A finite double as m * 2^e, m normalised to [2^52, 2^53) unless zero.
struct Parts {
  bool negative;
  uint64_t m;
  int e;
};

inline Parts Unpack(double x) {
  const auto bits = std::bit_cast<uint64_t>(x);
  const bool negative = (bits & kSignBit) != 0;
  const auto field = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & (kHidden - 1);
  if (field != 0) return {negative, m | kHidden, field - 1075};
  if (m == 0) return {negative, 0, 0};
  const int shift = std::countl_zero(m) - 11;
  return {negative, m << shift, -1074 - shift};
}

inline bool IsFinite(double x) { return ((std::bit_cast<uint64_t>(x) >> 52) & 0x7ff) != 0x7ff; }

inline double Zero(bool negative) { return std::bit_cast<double>(negative ? kSignBit : uint64_t{0}); }

// Rounds the 64-bit significand sig (top bit set) times 2^e to a double:
// the x87 store.
inline double Store(bool negative, uint64_t sig, int e) {
  const int top = e + 63;  // the value lies in [2^top, 2^(top+1))
  const int drop = top >= -1022 ? 11 : -1074 - e;
  uint64_t kept = 0;
  if (drop < 64) {
    kept = sig >> drop;
    const uint64_t rest = sig & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  } else if (drop == 64 && sig > kSignBit) {
    kept = 1;  // above half the smallest subnormal; exactly half goes to even, 0
  }
  uint64_t bits;
  if (top >= -1022) {
    int exponent = top;
    if (kept == kHidden << 1) {
      kept = kHidden;
      ++exponent;
    }
    if (exponent > 1023) {
      bits = uint64_t{0x7ff} << 52;  // overflow: infinity, as the masked store gives
    } else {
      bits = (static_cast<uint64_t>(exponent + 1023) << 52) | (kept & (kHidden - 1));
    }
  } else {
    bits = kept;  // a subnormal; a carry into 2^52 is the smallest normal's bits
  }
  return std::bit_cast<double>(bits | (negative ? kSignBit : 0));
}

// Rounds the exact m * 2^e (m non-zero; below its last bit only a sticky 1)
// to 64 significant bits, nearest-even, then stores it.
template <class Wide>
double RoundAndStore(bool negative, Wide m, int e) {
  const int width = Wide::Width(m);
  if (width <= 64) return Store(negative, m.Low() << (64 - width), e - (64 - width));
  const int shift = width - 64;
  uint64_t sig = (m >> shift).Low();
  const Wide rest = m - (Wide::From(sig) << shift);
  const Wide half = Wide::From(1) << (shift - 1);
  if (half < rest || (rest == half && (sig & 1) != 0)) {
    if (++sig == 0) {
      sig = kSignBit;
      ++e;
    }
  }
  return Store(negative, sig, e + shift);
}

}  // namespace detail

// a + b for finite doubles.
template <class Wide = DefaultWide>
double Add(double a, double b) {
  using namespace detail;
  Parts x = Unpack(a), y = Unpack(b);
  if (x.m == 0) return y.m == 0 ? Zero(x.negative && y.negative) : b;
  if (y.m == 0) return a;
  if (x.e < y.e || (x.e == y.e && x.m < y.m)) std::swap(x, y);
  // Up to 74 bits apart the sum is exact in 128 bits. Further apart, y
  // only decides the rounding through a sticky bit far below x's last one.
  const int apart = x.e - y.e;
  Wide big, small;
  int e;
  if (apart <= 74) {
    big = Wide::From(x.m) << apart;
    small = Wide::From(y.m);
    e = y.e;
  } else {
    const int shift = apart - 74;
    const uint64_t kept = shift < 64 ? y.m >> shift : 0;
    const bool lost = shift >= 64 || (y.m & ((uint64_t{1} << shift) - 1)) != 0;
    big = Wide::From(x.m) << 74;
    small = Wide::From(kept | (lost ? 1 : 0));
    e = x.e - 74;
  }
  if (x.negative == y.negative) return RoundAndStore(x.negative, big + small, e);
  if (big == small) return Zero(false);  // x - x is +0 when rounding to nearest
  return RoundAndStore(x.negative, big - small, e);
}

template <class Wide = DefaultWide>
double Subtract(double a, double b) {
  return Add<Wide>(a, -b);
}

// a * b for finite doubles.
template <class Wide = DefaultWide>
double Multiply(double a, double b) {
  using namespace detail;
  const Parts x = Unpack(a), y = Unpack(b);
  const bool negative = x.negative != y.negative;
  if (x.m == 0 || y.m == 0) return Zero(negative);
  return RoundAndStore(negative, Wide::Product(x.m, y.m), x.e + y.e);
}

// a / b for finite doubles, b non-zero.
template <class Wide = DefaultWide>
double Divide(double a, double b) {
  using namespace detail;
  const Parts x = Unpack(a), y = Unpack(b);
  const bool negative = x.negative != y.negative;
  if (x.m == 0) return Zero(negative);
  // A quotient of at least 68 bits, the remainder as a sticky bit.
  uint64_t remainder = 0;
  Wide q = Wide::Divide(Wide::From(x.m) << 68, y.m, remainder);
  if (remainder != 0) q = q | Wide::From(1);
  return RoundAndStore(negative, q, x.e - y.e - 68);
}

}  // namespace x87
