// The software extended real against the x87 of this machine, on any two
// 80-bit patterns: the formats the x87 does not support (pseudo-NaNs,
// pseudo-infinities, unnormals) and the pseudo-denormals among them. Each
// of + - * / both ways round, the quiet and the signaling comparison, the
// change of sign, the truncation to a 32-bit integer and the whole numbers
// gives the same bits and the same conditions as the x87 instruction the
// program's arithmetic compiles to (g++: FADD, FSUB, FMUL, FDIV, FUCOMI for
// == and !=, FCOMI for the others, FCHS, FILD; the truncation's reference is
// FISTTP, and the program's own x87 truncation must agree with it).
//
// The conditions are those the program stops on: invalid operation,
// division by zero and overflow, the x87 exceptions it unmasks. Underflow,
// precision and denormal operand stay masked in the program, so only the
// result they leave behind counts, and that is compared bit for bit. The
// x87 runs with the program's control: 64-bit significand, round to
// nearest.
//
// The same inputs also reach what both kinds of the program compute from
// the bits alone: sine and cosine (against MPFR, rounded once to the
// format; a not-a-number, an infinity or an unsupported format is invalid)
// and the six-byte real both ways (widened exactly; rounded to nearest with
// ties away from zero, against MPFR).
//
// The input: two patterns of ten bytes (significand little-endian, then
// sign and exponent), then a byte that may tie the second one to the first
// (the same exponent near by, nearly the same significand, or an exponent
// that takes a product or a quotient to the top or the bottom of the range)
// and a byte for how far, then a byte for how many low significand bits of
// both to clear, so that sums and products fall on ties.
#include <mpfr.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numbers/correct_sin_cos.h"
#include "numbers/extended.h"
#include "numbers/hardware_extended.h"
#include "numbers/real48.h"
#include "numbers/soft_extended.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/extended_text.h"

namespace {

static_assert(sizeof(unsigned long) == 8, "MPFR is given 64-bit significands as unsigned long");

using rose::ExtendedBits;
using rose::FpConditions;
using rose::SoftExtended;

// ---- The x87, one instruction at a time ----

// The control word: every exception masked, 64-bit significand, round to
// nearest.
constexpr std::uint16_t kControl = 0x037F;

FpConditions ConditionsOf(std::uint16_t status) {
  return ((status & 0x01) ? rose::kFpInvalid : 0u) |
         ((status & 0x04) ? rose::kFpDivisionByZero : 0u) |
         ((status & 0x08) ? rose::kFpOverflow : 0u);
}

struct X87 {
  long double value;
  FpConditions conditions;
};

enum class Op { kAdd, kSubtract, kMultiply, kDivide };

// a op b with a in st(0) and b in st(1); the flags cleared before and read
// after, in the same asm statement.
X87 Arithmetic(Op op, long double a, long double b) {
  long double r;
  std::uint16_t status;
  switch (op) {
    case Op::kAdd:
      asm volatile("fnclex\n\tfadd %%st(1), %%st\n\tfnstsw %1"
                   : "=t"(r), "=m"(status)
                   : "0"(a), "u"(b));
      break;
    case Op::kSubtract:
      asm volatile("fnclex\n\tfsub %%st(1), %%st\n\tfnstsw %1"
                   : "=t"(r), "=m"(status)
                   : "0"(a), "u"(b));
      break;
    case Op::kMultiply:
      asm volatile("fnclex\n\tfmul %%st(1), %%st\n\tfnstsw %1"
                   : "=t"(r), "=m"(status)
                   : "0"(a), "u"(b));
      break;
    case Op::kDivide:
      asm volatile("fnclex\n\tfdiv %%st(1), %%st\n\tfnstsw %1"
                   : "=t"(r), "=m"(status)
                   : "0"(a), "u"(b));
      break;
  }
  return {r, ConditionsOf(status)};
}

X87 Negated(long double a) {
  long double r;
  std::uint16_t status;
  asm volatile("fnclex\n\tfchs\n\tfnstsw %1" : "=t"(r), "=m"(status) : "0"(a));
  return {r, ConditionsOf(status)};
}

struct X87Ordering {
  rose::Ordering ordering;
  FpConditions conditions;
};

// FCOMI (signaling) or FUCOMI (quiet) of a in st(0) with b in st(1).
X87Ordering Compared(long double a, long double b, bool signaling) {
  bool zero;
  bool parity;
  bool carry;
  std::uint16_t status;
  if (signaling) {
    asm volatile("fnclex\n\tfcomi %%st(1), %%st\n\tfnstsw %3"
                 : "=@ccz"(zero), "=@ccp"(parity), "=@ccc"(carry), "=m"(status)
                 : "t"(a), "u"(b));
  } else {
    asm volatile("fnclex\n\tfucomi %%st(1), %%st\n\tfnstsw %3"
                 : "=@ccz"(zero), "=@ccp"(parity), "=@ccc"(carry), "=m"(status)
                 : "t"(a), "u"(b));
  }
  rose::Ordering o = rose::Ordering::kGreater;
  if (parity) {
    o = rose::Ordering::kUnordered;
  } else if (zero) {
    o = rose::Ordering::kEqual;
  } else if (carry) {
    o = rose::Ordering::kLess;
  }
  return {o, ConditionsOf(status)};
}

struct X87Int32 {
  std::int32_t value;
  FpConditions conditions;
};

X87Int32 Truncated(long double a) {
  std::int32_t whole;
  std::uint16_t status;
  asm volatile("fnclex\n\tfisttpl %0\n\tfnstsw %1" : "=m"(whole), "=m"(status) : "t"(a) : "st");
  return {whole, ConditionsOf(status)};
}

std::uint16_t ControlWord() {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}

// ---- Reporting ----

[[noreturn]] void Mismatch(const char* what, const ExtendedBits& a, const ExtendedBits& b,
                           const std::string& x87, const std::string& software) {
  std::fprintf(stderr, "%s of a = %s, b = %s: x87 %s, software %s\n", what,
               ExtendedBitsText(a).c_str(), ExtendedBitsText(b).c_str(), x87.c_str(),
               software.c_str());
  std::abort();
}

std::string Outcome(const ExtendedBits& bits, FpConditions c) {
  return ExtendedBitsText(bits) + " conditions " + std::to_string(c);
}

// ---- MPFR's rounding to the extended format, with its subnormals ----

class Mpfr {
 public:
  Mpfr() {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_init2(x_, 64);
    mpfr_init2(y_, 64);
    mpfr_init2(r41_, 41);
    mpfr_init2(r40_, 40);
  }

  // x := a finite value of the extended format, exactly.
  void Load(const ExtendedBits& a) {
    const int e = (a.biased_exponent == 0 ? 1 : a.biased_exponent) - rose::kExtendedBias - 63;
    mpfr_set_ui_2exp(x_, a.significand, e, MPFR_RNDN);
    if (a.negative) mpfr_neg(x_, x_, MPFR_RNDN);
  }

  ExtendedBits Sin(bool cosine) {
    const int t = cosine ? mpfr_cos(y_, x_, MPFR_RNDN) : mpfr_sin(y_, x_, MPFR_RNDN);
    mpfr_subnormalize(y_, t, MPFR_RNDN);
    return BitsOf(y_);
  }

  // x to the six-byte real: 40 bits, to nearest with ties away from zero
  // (decided by the bit after the 40th); false when it rounds to 2^127 or
  // more.
  bool Real48Of(rose::Real48& out) {
    mpfr_set(r41_, x_, MPFR_RNDZ);
    if (mpfr_set(r40_, r41_, MPFR_RNDZ) != 0) mpfr_set(r40_, r41_, MPFR_RNDA);
    if (mpfr_zero_p(r40_)) {
      out = rose::Real48{};
      return true;
    }
    if (mpfr_inf_p(r40_)) return false;       // beyond the extended range, even
    const mpfr_exp_t e = mpfr_get_exp(r40_);  // |r| = 0.1f * 2^e
    if (e - 1 >= 127) return false;
    if (e - 1 < -128) {
      out = rose::Real48{};
      return true;
    }
    mpfr_t m;
    mpfr_init2(m, 40);
    mpfr_abs(m, r40_, MPFR_RNDN);
    mpfr_mul_2si(m, m, 40 - e, MPFR_RNDN);  // exact: the 40 bits as an integer
    const std::uint64_t significand = mpfr_get_ui(m, MPFR_RNDN);
    mpfr_clear(m);
    out =
        rose::Real48FromParts(mpfr_signbit(r40_) != 0, static_cast<int>(e - 1 + 129), significand);
    return true;
  }

 private:
  static ExtendedBits BitsOf(const mpfr_t v) {
    const bool negative = mpfr_signbit(v) != 0;
    if (mpfr_zero_p(v)) return {negative, 0, 0};
    FUZZ_CHECK(mpfr_number_p(v));
    const mpfr_exp_t e = mpfr_get_exp(v);  // |v| = 0.1f * 2^e
    mpfr_t m;
    mpfr_init2(m, 64);
    mpfr_abs(m, v, MPFR_RNDN);
    const int biased = static_cast<int>(e - 1 + rose::kExtendedBias);
    // The significand as an integer at the format's place of its lowest bit.
    const int lowest = biased >= 1 ? biased - rose::kExtendedBias - 63 : rose::kLowestBitExponent;
    mpfr_mul_2si(m, m, -lowest, MPFR_RNDN);  // exact
    const std::uint64_t significand = mpfr_get_ui(m, MPFR_RNDN);
    mpfr_clear(m);
    return {negative, biased >= 1 ? biased : 0, significand};
  }

  mpfr_t x_;
  mpfr_t y_;
  mpfr_t r41_;
  mpfr_t r40_;
};

// ---- The checks ----

ExtendedBits Pattern(const std::uint8_t* ten) {
  std::uint64_t significand = 0;
  for (int i = 7; i >= 0; --i) significand = significand << 8 | ten[i];
  const unsigned top = ten[8] | unsigned{ten[9]} << 8;
  return {(top & 0x8000) != 0, static_cast<int>(top & 0x7FFF), significand};
}

void CheckArithmetic(const ExtendedBits& a, const ExtendedBits& b) {
  const long double x = rose::ToLongDouble(a);
  const long double y = rose::ToLongDouble(b);
  const SoftExtended sa(a);
  const SoftExtended sb(b);
  static constexpr const char* kNames[] = {"sum", "difference", "product", "quotient"};
  for (Op op : {Op::kAdd, Op::kSubtract, Op::kMultiply, Op::kDivide}) {
    const X87 h = Arithmetic(op, x, y);
    rose::Flagged s{};
    switch (op) {
      case Op::kAdd:
        s = rose::Add(sa, sb);
        break;
      case Op::kSubtract:
        s = rose::Subtract(sa, sb);
        break;
      case Op::kMultiply:
        s = rose::Multiply(sa, sb);
        break;
      case Op::kDivide:
        s = rose::Divide(sa, sb);
        break;
    }
    const ExtendedBits hb = rose::ExtendedBitsOf(h.value);
    if (hb != s.value.Bits() || h.conditions != s.conditions) {
      Mismatch(kNames[static_cast<int>(op)], a, b, Outcome(hb, h.conditions),
               Outcome(s.value.Bits(), s.conditions));
    }
  }
  for (bool signaling : {false, true}) {
    const X87Ordering h = Compared(x, y, signaling);
    const rose::FlaggedOrdering s = rose::Compare(sa, sb, signaling);
    if (h.ordering != s.ordering || h.conditions != s.conditions) {
      Mismatch(signaling ? "signaling comparison" : "quiet comparison", a, b,
               std::to_string(static_cast<int>(h.ordering)) + " conditions " +
                   std::to_string(h.conditions),
               std::to_string(static_cast<int>(s.ordering)) + " conditions " +
                   std::to_string(s.conditions));
    }
  }
}

void CheckOne(const ExtendedBits& a, Mpfr& mpfr) {
  const long double x = rose::ToLongDouble(a);
  const SoftExtended sa(a);
  // The change of sign: the sign bit alone, never a condition.
  const X87 negated = Negated(x);
  if (rose::ExtendedBitsOf(negated.value) != (-sa).Bits() || negated.conditions != 0) {
    Mismatch("negation", a, a, Outcome(rose::ExtendedBitsOf(negated.value), negated.conditions),
             Outcome((-sa).Bits(), 0));
  }
  // Truncation: the software's, the x87's own instruction's, and the
  // program's x87 truncation where it does not stop.
  const X87Int32 h = Truncated(x);
  const rose::FlaggedInt32 s = rose::TruncToInt32(sa);
  if (h.value != s.value || h.conditions != s.conditions) {
    Mismatch("truncation", a, a,
             std::to_string(h.value) + " conditions " + std::to_string(h.conditions),
             std::to_string(s.value) + " conditions " + std::to_string(s.conditions));
  }
#if !ROSEPLOT_SOFT_EXTENDED
  if (s.conditions == 0) FUZZ_CHECK(rose::Trunc(x) == s.value);
#endif

  // Sine and cosine, from the bits on either kind of the program.
  const auto kind = rose::extended_detail::KindOf(sa);
  using Kind = rose::extended_detail::Kind;
  const bool finite = kind == Kind::kZero || kind == Kind::kFinite;
  const bool canonical =
      finite && (a.biased_exponent == 0) == ((a.significand & rose::kLeadingBit) == 0);
  for (bool cosine : {false, true}) {
    const rose::SinCosResult r = cosine ? rose::CorrectCos(a) : rose::CorrectSin(a);
    if (!finite) {
      FUZZ_CHECK(r.conditions == rose::kFpInvalid);
      continue;
    }
    FUZZ_CHECK(r.conditions == 0);
    mpfr.Load(a);
    const ExtendedBits expected = mpfr.Sin(cosine);
    if (r.value != expected) {
      Mismatch(cosine ? "cosine" : "sine", a, a, "MPFR " + ExtendedBitsText(expected),
               ExtendedBitsText(r.value));
    }
  }

  // The six-byte real, from the extended values the arithmetic can give
  // (its own formats: no pseudo-denormal, no unnormal).
  if (canonical) {
    mpfr.Load(a);
    rose::Real48 expected{};
    if (mpfr.Real48Of(expected)) {
      const rose::Real48 r = rose::RoundToReal48(rose::FromBits(a));
      if (!(r == expected)) {
        Mismatch("six-byte real", a, a, "MPFR " + std::to_string(rose::Real48Bits(expected)),
                 std::to_string(rose::Real48Bits(r)));
      }
    }
  }
}

// The six-byte real of six bytes, widened: exact, and rounded back the same.
void CheckReal48(const std::uint8_t* six) {
  rose::Real48 r{};
  std::memcpy(r.bytes.data(), six, 6);
  const std::uint64_t bits = rose::Real48Bits(r);
  const int exponent = static_cast<int>(bits & 0xFF);
  const std::uint64_t significand =
      ((bits >> 8) & ((std::uint64_t{1} << 39) - 1)) | std::uint64_t{1} << 39;
  const ExtendedBits expected =
      exponent == 0 ? ExtendedBits{false, 0, 0}
                    : ExtendedBits{(bits >> 47) != 0, exponent - 129 + rose::kExtendedBias,
                                   significand << 24};
  const rose::Extended widened = rose::ToExtended(r);
  FUZZ_CHECK(rose::BitsOf(widened) == expected);
  FUZZ_CHECK(rose::RoundToReal48(widened) == (exponent == 0 ? rose::Real48{} : r));
}

// Whole numbers of every width the program converts, from eight bytes.
void CheckWholeNumbers(const std::uint8_t* eight) {
  std::uint64_t u = 0;
  std::memcpy(&u, eight, sizeof u);
  auto same = [](SoftExtended soft, long double hard) {
    if (soft.Bits() != rose::ExtendedBitsOf(hard)) {
      Mismatch("whole number", soft.Bits(), soft.Bits(),
               ExtendedBitsText(rose::ExtendedBitsOf(hard)), ExtendedBitsText(soft.Bits()));
    }
  };
  // Through volatile, so that the x87 converts them while the fuzzer runs.
  volatile std::int16_t i16 = static_cast<std::int16_t>(u);
  volatile std::uint16_t u16 = static_cast<std::uint16_t>(u >> 16);
  volatile std::int32_t i32 = static_cast<std::int32_t>(u);
  volatile std::uint32_t u32 = static_cast<std::uint32_t>(u >> 32);
  volatile std::int64_t i64 = static_cast<std::int64_t>(u);
  volatile std::uint64_t u64 = u;
  same(SoftExtended(std::int16_t{i16}), static_cast<long double>(i16));
  same(SoftExtended(std::uint16_t{u16}), static_cast<long double>(u16));
  same(SoftExtended(std::int32_t{i32}), static_cast<long double>(i32));
  same(SoftExtended(std::uint32_t{u32}), static_cast<long double>(u32));
  same(SoftExtended(std::int64_t{i64}), static_cast<long double>(i64));
  same(SoftExtended(std::uint64_t{u64}), static_cast<long double>(u64));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  asm volatile("fldcw %0" : : "m"(kControl));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Mpfr mpfr;
  FUZZ_CHECK(ControlWord() == kControl);
  std::uint8_t input[23] = {};
  std::memcpy(input, data, size < sizeof input ? size : sizeof input);
  ExtendedBits a = Pattern(input);
  ExtendedBits b = Pattern(input + 10);
  const int distance = static_cast<std::int8_t>(input[21]);
  auto exponent_near = [&](int e) {
    e += distance;
    return e < 0 ? 0 : e > 0x7FFF ? 0x7FFF : e;
  };
  switch (input[20] % 8) {
    case 1:  // exponents near each other: cancellation, ties, alignment
      b.biased_exponent = exponent_near(a.biased_exponent);
      break;
    case 2:  // nearly the same significand and exponent
      b.biased_exponent = a.biased_exponent;
      b.significand = a.significand + static_cast<std::uint64_t>(distance % 4);
      break;
    case 3:  // a product near the top
      b.biased_exponent = exponent_near(0x7FFE + rose::kExtendedBias - a.biased_exponent);
      break;
    case 4:  // a product near the bottom
      b.biased_exponent = exponent_near(rose::kExtendedBias - a.biased_exponent);
      break;
    case 5:  // a quotient near the top
      b.biased_exponent = exponent_near(a.biased_exponent + rose::kExtendedBias - 0x7FFE);
      break;
    case 6:  // a quotient near the bottom
      b.biased_exponent = exponent_near(a.biased_exponent + rose::kExtendedBias);
      break;
    default:
      break;
  }
  if (input[22] != 0) {
    const std::uint64_t kept = ~std::uint64_t{0} << (input[22] % 64);
    a.significand &= kept;
    b.significand &= kept;
  }
  CheckArithmetic(a, b);
  CheckArithmetic(b, a);
  CheckOne(a, mpfr);
  CheckOne(b, mpfr);
  CheckReal48(input);
  CheckReal48(input + 10);
  CheckWholeNumbers(input);
  CheckWholeNumbers(input + 10);
  return 0;
}
