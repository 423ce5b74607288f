// The x87 extended real in software, for machines without the x87: a sign,
// a 15-bit exponent biased by 16383 and a 64-bit significand with its
// leading bit explicit, every operation rounded to nearest (ties to even) to
// the 64 bits, with the subnormals, infinities and not-a-numbers of the x87,
// and the invalid-operation, division-by-zero and overflow conditions just
// where the x87 raises them for these operations.
//
// Two layers. The core functions (Add, Subtract, Multiply, Divide, Compare,
// TruncToInt32) return the result together with the conditions the
// operation raised, and never stop. The operators on top stop the program
// where they are called when a condition is raised (run-time error 207, 200
// or 205); in a constant expression a raised condition stops the build.
#pragma once

#include <bit>
#include <cstdint>

#include "system/run_error.h"

namespace rose {

// An extended real as it is stored: the sign, the 15-bit exponent biased by
// 16383 (0 for zero and the subnormals, 0x7FFF for the infinities and
// not-a-number) and the 64-bit significand with its leading bit explicit. A
// finite value is significand * 2^(max(biased_exponent, 1) - 16383 - 63).
struct ExtendedBits {
  bool negative;
  int biased_exponent;
  std::uint64_t significand;
  friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

// The conditions an operation raises, as a set of bits.
using FpConditions = unsigned;
constexpr FpConditions kFpInvalid = 1;
constexpr FpConditions kFpDivisionByZero = 2;
constexpr FpConditions kFpOverflow = 4;

constexpr int kExtendedBias = 16383;
constexpr int kExtendedMaxExponent = 0x7FFF;
constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// The exponent of the lowest significand bit of the subnormals and of the
// smallest normal numbers.
constexpr int kLowestBitExponent = 1 - kExtendedBias - 63;

namespace extended_detail {

__extension__ typedef unsigned __int128 Wide;

constexpr int BitWidth(Wide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(v));
}

// The extended real nearest to (-1)^negative * magnitude * 2^exponent, ties
// to even, with the subnormals and the overflow to infinity. A sticky bit
// (some value below the lowest bit of magnitude) must be or-ed into the
// lowest bit by the caller, which leaves at least two bits below the 64 kept
// whenever it does so.
struct Rounded {
  ExtendedBits bits;
  FpConditions conditions;
};

constexpr Rounded RoundToExtended(bool negative, int exponent, Wide magnitude) {
  if (magnitude == 0) return {{negative, 0, 0}, 0};
  const int top = BitWidth(magnitude) - 1 + exponent;  // the leading bit's weight
  int lowest = top - 63 > kLowestBitExponent ? top - 63 : kLowestBitExponent;
  const int dropped = lowest - exponent;
  Wide significand;
  if (dropped <= 0) {
    significand = magnitude << -dropped;
  } else {
    Wide rest;
    Wide half;
    if (dropped >= 128) {
      significand = 0;
      rest = magnitude;
      half = dropped == 128 ? Wide{1} << 127 : 0;
      if (dropped > 128) rest = 0;  // below half: rounds down, as half is beyond it
    } else {
      significand = magnitude >> dropped;
      rest = magnitude & ((Wide{1} << dropped) - 1);
      half = Wide{1} << (dropped - 1);
    }
    if (half != 0 && (rest > half || (rest == half && (significand & 1) != 0))) ++significand;
  }
  if (significand >> 64 != 0) {  // rounded up to the next power of two
    significand >>= 1;
    ++lowest;
  }
  const auto kept = static_cast<std::uint64_t>(significand);
  if ((kept & kLeadingBit) == 0) return {{negative, 0, kept}, 0};  // subnormal or zero
  const int biased = lowest + 63 + kExtendedBias;
  if (biased >= kExtendedMaxExponent)
    return {{negative, kExtendedMaxExponent, kLeadingBit}, kFpOverflow};
  return {{negative, biased, kept}, 0};
}

}  // namespace extended_detail

class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  constexpr explicit SoftExtended(ExtendedBits bits)
      : negative_(bits.negative),
        biased_exponent_(static_cast<std::uint16_t>(bits.biased_exponent & kExtendedMaxExponent)),
        significand_(bits.significand) {}
  // Whole numbers: every 64-bit integer is exact in the 64-bit significand.
  constexpr SoftExtended(std::int16_t v) : SoftExtended(static_cast<std::int64_t>(v)) {}
  constexpr SoftExtended(std::uint16_t v) : SoftExtended(static_cast<std::uint64_t>(v)) {}
  constexpr SoftExtended(std::int32_t v) : SoftExtended(static_cast<std::int64_t>(v)) {}
  constexpr SoftExtended(std::uint32_t v) : SoftExtended(static_cast<std::uint64_t>(v)) {}
  constexpr SoftExtended(std::int64_t v)
      : SoftExtended(FromMagnitude(v < 0, v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v)
                                                : static_cast<std::uint64_t>(v))) {}
  constexpr SoftExtended(std::uint64_t v) : SoftExtended(FromMagnitude(false, v)) {}

  constexpr ExtendedBits Bits() const { return {negative_, biased_exponent_, significand_}; }
  constexpr bool negative() const { return negative_; }
  constexpr int biased_exponent() const { return biased_exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  // The sign changed; never a condition, a not-a-number included.
  constexpr SoftExtended operator-() const {
    SoftExtended r = *this;
    r.negative_ = !negative_;
    return r;
  }

 private:
  static constexpr ExtendedBits FromMagnitude(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) return {false, 0, 0};  // +0, as the x87 loads it
    const int shift = std::countl_zero(magnitude);
    return {negative, kExtendedBias + 63 - shift, magnitude << shift};
  }

  bool negative_ = false;
  std::uint16_t biased_exponent_ = 0;
  std::uint64_t significand_ = 0;
};

// A result and the conditions that produced it.
struct Flagged {
  SoftExtended value;
  FpConditions conditions;
};

namespace extended_detail {

// What an operand is, as the x87 sees it. An exponent other than 0 without
// the leading bit (unnormals, pseudo-infinities, pseudo-NaNs) is a format the
// x87 does not support: an invalid operation. A leading bit with exponent 0
// (a pseudo-denormal) is read as exponent 1.
enum class Kind { kZero, kFinite, kInfinity, kQuietNaN, kSignalingNaN, kUnsupported };

constexpr Kind KindOf(const SoftExtended& x) {
  const int e = x.biased_exponent();
  const std::uint64_t s = x.significand();
  if (e != 0 && (s & kLeadingBit) == 0) return Kind::kUnsupported;
  if (e == kExtendedMaxExponent) {
    if (s == kLeadingBit) return Kind::kInfinity;
    return (s & kQuietBit) != 0 ? Kind::kQuietNaN : Kind::kSignalingNaN;
  }
  return s == 0 ? Kind::kZero : Kind::kFinite;
}

constexpr bool IsNaN(Kind k) { return k == Kind::kQuietNaN || k == Kind::kSignalingNaN; }

// The x87's answer to an invalid operation: the negative quiet "indefinite".
constexpr Flagged Indefinite() {
  return {SoftExtended(ExtendedBits{true, kExtendedMaxExponent, kLeadingBit | kQuietBit}),
          kFpInvalid};
}

constexpr SoftExtended Quieted(const SoftExtended& x) {
  return SoftExtended(ExtendedBits{x.negative(), x.biased_exponent(), x.significand() | kQuietBit});
}

// The result of an operation with a not-a-number or an unsupported operand,
// if it has one. A signaling NaN raises invalid and is returned quieted; of
// a quiet and a signaling NaN the quiet one wins, of two of a kind the one
// with the larger significand.
constexpr bool NaNOperands(const SoftExtended& a, const SoftExtended& b, Flagged& result) {
  const Kind ka = KindOf(a);
  const Kind kb = KindOf(b);
  if (ka == Kind::kUnsupported || kb == Kind::kUnsupported) {
    result = Indefinite();
    return true;
  }
  if (!IsNaN(ka) && !IsNaN(kb)) return false;
  const FpConditions c =
      ka == Kind::kSignalingNaN || kb == Kind::kSignalingNaN ? kFpInvalid : FpConditions{0};
  const SoftExtended* pick;
  if (!IsNaN(kb) || (ka == Kind::kQuietNaN && kb == Kind::kSignalingNaN)) {
    pick = &a;
  } else if (!IsNaN(ka) || (kb == Kind::kQuietNaN && ka == Kind::kSignalingNaN)) {
    pick = &b;
  } else {
    const std::uint64_t sa = a.significand() | kQuietBit;
    const std::uint64_t sb = b.significand() | kQuietBit;
    pick = sa > sb ? &a : sb > sa ? &b : (a.negative() ? &b : &a);
  }
  result = {Quieted(*pick), c};
  return true;
}

// A finite nonzero value as significand * 2^exponent with the significand's
// leading bit set.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

constexpr Unpacked Unpack(const SoftExtended& x) {
  int exponent = (x.biased_exponent() == 0 ? 1 : x.biased_exponent()) - kExtendedBias - 63;
  const int shift = std::countl_zero(x.significand());
  exponent -= shift;
  return {x.negative(), exponent, x.significand() << shift};
}

constexpr Flagged FromRounded(Rounded r) { return {SoftExtended(r.bits), r.conditions}; }

constexpr SoftExtended Infinity(bool negative) {
  return SoftExtended(ExtendedBits{negative, kExtendedMaxExponent, kLeadingBit});
}
constexpr SoftExtended Zero(bool negative) { return SoftExtended(ExtendedBits{negative, 0, 0}); }

}  // namespace extended_detail

constexpr Flagged Add(const SoftExtended& a, const SoftExtended& b) {
  using namespace extended_detail;
  Flagged nan{};
  if (NaNOperands(a, b, nan)) return nan;
  const Kind ka = KindOf(a);
  const Kind kb = KindOf(b);
  if (ka == Kind::kInfinity || kb == Kind::kInfinity) {
    if (ka == kb && a.negative() != b.negative()) return Indefinite();
    return {ka == Kind::kInfinity ? a : b, 0};
  }
  if (ka == Kind::kZero && kb == Kind::kZero) return {Zero(a.negative() && b.negative()), 0};
  if (ka == Kind::kZero)
    return FromRounded(RoundToExtended(b.negative(), Unpack(b).exponent, Unpack(b).significand));
  if (kb == Kind::kZero)
    return FromRounded(RoundToExtended(a.negative(), Unpack(a).exponent, Unpack(a).significand));
  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    const Unpacked t = x;
    x = y;
    y = t;
  }
  // The larger at bits 62..125 of 128, the smaller shifted to its place;
  // what falls off the bottom is kept as a sticky bit.
  const Wide large = Wide{x.significand} << 62;
  const int distance = x.exponent - y.exponent;
  Wide small = Wide{y.significand} << 62;
  if (distance >= 127) {
    small = 1;
  } else if (distance > 0) {
    const bool sticky = (small & ((Wide{1} << distance) - 1)) != 0;
    small = (small >> distance) | Wide{sticky};
  }
  if (x.negative == y.negative)
    return FromRounded(RoundToExtended(x.negative, x.exponent - 62, large + small));
  const Wide difference = large - small;
  // An exact cancellation gives +0 when rounding to nearest.
  if (difference == 0) return {Zero(false), 0};
  return FromRounded(RoundToExtended(x.negative, x.exponent - 62, difference));
}

constexpr Flagged Subtract(const SoftExtended& a, const SoftExtended& b) {
  using namespace extended_detail;
  // a - b is a + (-b), except that a not-a-number keeps its sign.
  if (IsNaN(KindOf(b)) || KindOf(b) == Kind::kUnsupported) return Add(a, b);
  return Add(a, -b);
}

constexpr Flagged Multiply(const SoftExtended& a, const SoftExtended& b) {
  using namespace extended_detail;
  Flagged nan{};
  if (NaNOperands(a, b, nan)) return nan;
  const Kind ka = KindOf(a);
  const Kind kb = KindOf(b);
  const bool negative = a.negative() != b.negative();
  if (ka == Kind::kInfinity || kb == Kind::kInfinity) {
    if (ka == Kind::kZero || kb == Kind::kZero) return Indefinite();
    return {Infinity(negative), 0};
  }
  if (ka == Kind::kZero || kb == Kind::kZero) return {Zero(negative), 0};
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  return FromRounded(
      RoundToExtended(negative, x.exponent + y.exponent, Wide{x.significand} * y.significand));
}

constexpr Flagged Divide(const SoftExtended& a, const SoftExtended& b) {
  using namespace extended_detail;
  Flagged nan{};
  if (NaNOperands(a, b, nan)) return nan;
  const Kind ka = KindOf(a);
  const Kind kb = KindOf(b);
  const bool negative = a.negative() != b.negative();
  if (ka == Kind::kInfinity) {
    if (kb == Kind::kInfinity) return Indefinite();
    return {Infinity(negative), 0};
  }
  if (kb == Kind::kInfinity) return {Zero(negative), 0};
  if (kb == Kind::kZero) {
    if (ka == Kind::kZero) return Indefinite();
    return {Infinity(negative), kFpDivisionByZero};
  }
  if (ka == Kind::kZero) return {Zero(negative), 0};
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  // 64 or 65 quotient bits, then 62 more from the remainder, then a sticky
  // bit for what is left.
  const Wide numerator = Wide{x.significand} << 64;
  const Wide high = numerator / y.significand;
  const Wide rest = (numerator % y.significand) << 62;
  const Wide low = rest / y.significand;
  const bool sticky = rest % y.significand != 0;
  const Wide quotient = (high << 62) | low | Wide{sticky};
  return FromRounded(RoundToExtended(negative, x.exponent - y.exponent - 64 - 62, quotient));
}

// How two values compare; unordered when either is not a number.
enum class Ordering { kLess, kEqual, kGreater, kUnordered };

struct FlaggedOrdering {
  Ordering ordering;
  FpConditions conditions;
};

// A quiet comparison (the x87's FUCOM) raises invalid only for a signaling
// NaN; a signaling one (FCOM) for every NaN. Unsupported formats are invalid
// for both. -0 equals +0.
constexpr FlaggedOrdering Compare(const SoftExtended& a, const SoftExtended& b, bool signaling) {
  using namespace extended_detail;
  const Kind ka = KindOf(a);
  const Kind kb = KindOf(b);
  if (ka == Kind::kUnsupported || kb == Kind::kUnsupported) {
    return {Ordering::kUnordered, kFpInvalid};
  }
  if (IsNaN(ka) || IsNaN(kb)) {
    const bool raise = signaling || ka == Kind::kSignalingNaN || kb == Kind::kSignalingNaN;
    return {Ordering::kUnordered, raise ? kFpInvalid : FpConditions{0}};
  }
  if (ka == Kind::kZero && kb == Kind::kZero) return {Ordering::kEqual, 0};
  // The magnitudes order as (exponent, significand) once pseudo-denormals
  // are read with exponent 1; the sign of a zero does not count.
  auto magnitude_key = [](const SoftExtended& x, Kind k) {
    if (k == Kind::kZero) return Wide{0};
    const int e =
        x.biased_exponent() == 0 && (x.significand() & kLeadingBit) != 0 ? 1 : x.biased_exponent();
    return Wide{static_cast<std::uint64_t>(e)} << 64 | x.significand();
  };
  const Wide ma = magnitude_key(a, ka);
  const Wide mb = magnitude_key(b, kb);
  const bool na = a.negative() && ka != Kind::kZero;
  const bool nb = b.negative() && kb != Kind::kZero;
  if (na != nb) return {na ? Ordering::kLess : Ordering::kGreater, 0};
  if (ma == mb) return {Ordering::kEqual, 0};
  return {(ma < mb) != na ? Ordering::kLess : Ordering::kGreater, 0};
}

// Truncation toward zero to a 32-bit signed integer; a value outside the
// 32-bit range or not a number is invalid and gives the x87's integer
// indefinite, -2^31.
struct FlaggedInt32 {
  std::int32_t value;
  FpConditions conditions;
};

constexpr FlaggedInt32 TruncToInt32(const SoftExtended& x) {
  using namespace extended_detail;
  const Kind k = KindOf(x);
  constexpr FlaggedInt32 kIndefinite{INT32_MIN, kFpInvalid};
  if (k == Kind::kZero) return {0, 0};
  if (k != Kind::kFinite) return kIndefinite;
  const Unpacked u = Unpack(x);
  if (u.exponent <= -64) return {0, 0};      // below 1
  if (u.exponent > -32) return kIndefinite;  // 2^32 or more
  const std::uint64_t whole = u.significand >> -u.exponent;
  const std::uint64_t limit = (std::uint64_t{1} << 31) - (u.negative ? 0 : 1);
  if (whole > limit) return kIndefinite;
  return {static_cast<std::int32_t>(u.negative ? std::uint64_t{0} - whole : whole), 0};
}

// The stop for a raised condition, at the place of the caller's caller: it
// and the operators below are always inlined, so the run-time error names
// the line of the program that did the arithmetic. In a constant expression
// the call of RunError, which is not constexpr, stops the build.
[[gnu::always_inline]] constexpr void StopOnConditions(FpConditions c) {
  if (c == 0) return;
  if ((c & kFpInvalid) != 0) RunError(kInvalidOperation);
  if ((c & kFpDivisionByZero) != 0) RunError(kDivisionByZero);
  RunError(kFloatingPointOverflow);
}

[[gnu::always_inline]] constexpr SoftExtended Checked(Flagged r) {
  StopOnConditions(r.conditions);
  return r.value;
}

[[gnu::always_inline]] constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) {
  return Checked(Add(a, b));
}
[[gnu::always_inline]] constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) {
  return Checked(Subtract(a, b));
}
[[gnu::always_inline]] constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) {
  return Checked(Multiply(a, b));
}
[[gnu::always_inline]] constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) {
  return Checked(Divide(a, b));
}

[[gnu::always_inline]] constexpr SoftExtended& operator+=(SoftExtended& a, SoftExtended b) {
  return a = Checked(Add(a, b));
}
[[gnu::always_inline]] constexpr SoftExtended& operator-=(SoftExtended& a, SoftExtended b) {
  return a = Checked(Subtract(a, b));
}
[[gnu::always_inline]] constexpr SoftExtended& operator*=(SoftExtended& a, SoftExtended b) {
  return a = Checked(Multiply(a, b));
}
[[gnu::always_inline]] constexpr SoftExtended& operator/=(SoftExtended& a, SoftExtended b) {
  return a = Checked(Divide(a, b));
}

// == and != are quiet comparisons, < <= > >= signaling ones, as g++ compiles
// them for long double (FUCOMI and FCOMI).
[[gnu::always_inline]] constexpr Ordering CheckedOrdering(FlaggedOrdering r) {
  StopOnConditions(r.conditions);
  return r.ordering;
}
[[gnu::always_inline]] constexpr bool operator==(SoftExtended a, SoftExtended b) {
  return CheckedOrdering(Compare(a, b, false)) == Ordering::kEqual;
}
[[gnu::always_inline]] constexpr bool operator!=(SoftExtended a, SoftExtended b) {
  return CheckedOrdering(Compare(a, b, false)) != Ordering::kEqual;
}
[[gnu::always_inline]] constexpr bool operator<(SoftExtended a, SoftExtended b) {
  return CheckedOrdering(Compare(a, b, true)) == Ordering::kLess;
}
[[gnu::always_inline]] constexpr bool operator<=(SoftExtended a, SoftExtended b) {
  const Ordering o = CheckedOrdering(Compare(a, b, true));
  return o == Ordering::kLess || o == Ordering::kEqual;
}
[[gnu::always_inline]] constexpr bool operator>(SoftExtended a, SoftExtended b) {
  return CheckedOrdering(Compare(a, b, true)) == Ordering::kGreater;
}
[[gnu::always_inline]] constexpr bool operator>=(SoftExtended a, SoftExtended b) {
  const Ordering o = CheckedOrdering(Compare(a, b, true));
  return o == Ordering::kGreater || o == Ordering::kEqual;
}

// Truncation toward zero to a 32-bit integer; outside the range or not a
// number: run-time error 207.
[[gnu::always_inline]] constexpr std::int32_t Trunc(SoftExtended x) {
  const FlaggedInt32 r = TruncToInt32(x);
  StopOnConditions(r.conditions);
  return r.value;
}

}  // namespace rose
