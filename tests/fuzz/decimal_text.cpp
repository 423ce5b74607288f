// The reader of number texts against MPFR. Every text it accepts has the
// value MPFR rounds it to with a 64-bit significand (to nearest, ties to
// even) in the extended format's exponent range with its subnormals, and
// the same overflow and underflow verdicts; on x86 it is also the value of
// the C library's strtold where that reads the whole text. Every text it
// refuses breaks a rule of the number grammar that a reader written here
// independently names. The command line's setting accepts exactly the
// decimals in range, with the same bits, and refuses the others saying
// which of the two reasons it is: not a decimal, or beyond the range.
//
// An input that begins with byte 1 is not a text but the recipe of one: an
// extended real or a halfway point between two, written out exactly (up to
// some 11,500 digits), then maybe nudged below or above by a trailing digit,
// cut short, or padded with zeros, and laid out in one of the ways a
// decimal can be written. Every other input is the text itself.
#include <gmp.h>
#include <mpfr.h>

#include <cerrno>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numbers/decimal_extended.h"
#include "numbers/extended.h"
#include "program/command_line.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/extended_text.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define ROSEPLOT_FUZZ_STRTOLD 1
#include "numbers/hardware_extended.h"
#else
#define ROSEPLOT_FUZZ_STRTOLD 0
#endif

namespace {

using rose::ExtendedBits;
using rose::NumberForm;

// ---- The grammar, read independently of the program's scanner ----

struct Verdict {
  NumberForm form;
  const char* reason;  // why a text is refused
  std::size_t at;      // where the rule breaks
};

Verdict ReadGrammar(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&](bool hexadecimal) {
    const std::size_t start = i;
    while (i < text.size()) {
      const char c = text[i];
      const bool decimal = c >= '0' && c <= '9';
      const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!decimal && !(hexadecimal && letter)) break;
      ++i;
    }
    return i - start;
  };
  auto refuse = [&](const char* reason) { return Verdict{NumberForm::kRefused, reason, i}; };
  auto exponent = [&](char mark, char upper) -> const char* {
    if (i < text.size() && (text[i] == mark || text[i] == upper)) {
      ++i;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
      if (digits(false) == 0) return "the exponent has no digits";
    }
    return nullptr;
  };
  const bool hexadecimal = text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X";
  if (hexadecimal) {
    i = 2;
    std::size_t count = digits(true);
    if (i < text.size() && text[i] == '.') {
      ++i;
      count += digits(true);
    }
    if (count == 0) return refuse("no hexadecimal digit after 0x");
    if (const char* why = exponent('p', 'P')) return refuse(why);
  } else {
    if (i < text.size() && text[i] == '-') ++i;
    if (digits(false) == 0) return refuse("no digit where the number begins");
    if (i < text.size() && text[i] == '.') {
      ++i;
      if (digits(false) == 0) return refuse("no digit after the point");
    }
    if (const char* why = exponent('e', 'E')) return refuse(why);
  }
  if (i != text.size()) return refuse("a character after the number");
  return {hexadecimal ? NumberForm::kHexadecimal : NumberForm::kDecimal, nullptr, i};
}

// ---- MPFR's rounding to the extended format ----

// The extended format in MPFR's terms (x = 0.1b... * 2^E): the largest
// finite value is just below 2^16384, the smallest subnormal 2^-16445.
constexpr mpfr_exp_t kEmax = 16384;
constexpr mpfr_exp_t kEmin = -16444;

struct Reference {
  ExtendedBits bits;
  bool overflow;
  bool underflow;
};

ExtendedBits BitsOfMpfr(const mpfr_t x, mpz_t scratch) {
  const bool negative = mpfr_signbit(x) != 0;
  if (mpfr_zero_p(x)) return {negative, 0, 0};
  if (mpfr_inf_p(x)) return {negative, rose::kExtendedMaxExponent, rose::kLeadingBit};
  // |x| = m * 2^e with m below 2^64.
  const mpfr_exp_t e = mpfr_get_z_2exp(scratch, x);
  mpz_abs(scratch, scratch);
  FUZZ_CHECK(mpz_sizeinbase(scratch, 2) <= 64);
  std::uint64_t m = 0;
  mpz_export(&m, nullptr, -1, sizeof m, 0, 0, scratch);
  const int width = 64 - __builtin_clzll(m);
  const long top = static_cast<long>(e) + width - 1;  // the leading bit's weight
  if (top + rose::kExtendedBias >= 1) {
    return {negative, static_cast<int>(top + rose::kExtendedBias), m << (64 - width)};
  }
  // A subnormal: m's lowest bit at 2^e, the significand's at 2^-16445.
  const long shift = static_cast<long>(e) - rose::kLowestBitExponent;
  FUZZ_CHECK(shift + width <= 63 && shift > -64);
  if (shift < 0) {
    FUZZ_CHECK((m & ((std::uint64_t{1} << -shift) - 1)) == 0);
    return {negative, 0, m >> -shift};
  }
  return {negative, 0, m << shift};
}

// The text with an exponent of more than twelve digits (leading zeros
// aside) written as 10^12: with fewer than a million digits before it the
// value is far beyond either end of the range both ways. MPFR 4.2 reads
// such an exponent saturated and then counts the digits after the point
// into it, which can wrap around: "0.001e-9223372036854775807" is infinite
// to it.
std::string WithBoundedExponent(const std::string& text, bool hexadecimal) {
  const std::size_t mark = text.find_last_of(hexadecimal ? "pP" : "eE");
  if (mark == std::string::npos) return text;
  std::size_t digits = mark + 1;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
  const std::size_t first = text.find_first_not_of('0', digits);
  if (first == std::string::npos || text.size() - first <= 12) return text;
  return text.substr(0, digits) + "1000000000000";
}

class Mpfr {
 public:
  Mpfr() {
    mpfr_set_emin(kEmin);
    mpfr_set_emax(kEmax);
    mpfr_init2(x_, 64);
    mpz_init(scratch_);
  }

  // The text (a number of the grammar) rounded once.
  Reference Round(const std::string& text, NumberForm form) {
    const bool hexadecimal = form == NumberForm::kHexadecimal;
    const std::string bounded = WithBoundedExponent(text, hexadecimal);
    char* end = nullptr;
    mpfr_clear_flags();
    int ternary = mpfr_strtofr(x_, bounded.c_str(), &end, hexadecimal ? 16 : 10, MPFR_RNDN);
    FUZZ_CHECK(end == bounded.c_str() + bounded.size());
    ternary = mpfr_subnormalize(x_, ternary, MPFR_RNDN);
    const bool overflow = mpfr_inf_p(x_) != 0;
    const bool underflow = mpfr_zero_p(x_) != 0 && ternary != 0;
    return {BitsOfMpfr(x_, scratch_), overflow, underflow};
  }

 private:
  mpfr_t x_;
  mpz_t scratch_;
};

void Report(const std::string& text, const char* what) {
  std::fprintf(stderr, "text (%zu characters): '%.300s%s'\n%s\n", text.size(), text.c_str(),
               text.size() > 300 ? "..." : "", what);
}

void CheckText(const std::string& text) {
  static Mpfr mpfr;
  const Verdict grammar = ReadGrammar(text);
  const rose::NumberText scanned = rose::ScanNumber(text);
  if (scanned.Form() != grammar.form) {
    Report(text, grammar.reason != nullptr ? grammar.reason : "the grammar accepts it");
    FUZZ_CHECK(scanned.Form() == grammar.form);
  }
  // The decimal reader and the reader of both forms are one reading of
  // the decimals: the decimals are read once (they are the costly texts),
  // by the one the command line uses.
  const bool is_decimal = grammar.form == NumberForm::kDecimal;
  const rose::ParsedDecimal number =
      is_decimal ? rose::ParseDecimal(text) : rose::ParseNumber(text);
  FUZZ_CHECK(number.ok == (grammar.form != NumberForm::kRefused));
  if (!is_decimal) FUZZ_CHECK(!rose::ParseDecimal(text).ok);

  // The command line's setting, for texts of a length one types: the
  // decimals that neither overflow nor underflow, with their bits, but for
  // corners too far from 0 for the axes' ticks; the others refused with the
  // reason, as --xmin tells it.
  if (text.size() <= 40 && text.find('\0') == std::string::npos) {
    rose::Extended setting{};
    const bool taken = rose::ParseDecimalSetting(text, setting);
    FUZZ_CHECK(taken == (is_decimal && !number.overflow && !number.underflow));
    if (taken) FUZZ_CHECK(rose::BitsOf(setting) == number.bits);
    const std::string option = "--xmin=" + text;
    const char* argv[] = {"roseplot", option.c_str(), nullptr};
    const rose::ParsedCommandLine line = rose::ParseCommandLine(2, argv);
    const std::string_view error = line.error;
    // Some 830,000 units from 0 the x axis alone has a million ticks.
    using rose::operator""_ext;
    const bool far = !(setting < 8e5_ext && setting > -8e5_ext);
    if (taken && !error.empty()) {
      FUZZ_CHECK(far && error.ends_with(" is too far from 0: the axes would have more than "
                                        "1,000,000 ticks"));
    } else if (taken) {
      FUZZ_CHECK(line.options["xmin"].given);
      FUZZ_CHECK(rose::BitsOf(line.options["xmin"].decimal) == number.bits);
    } else if (is_decimal) {
      FUZZ_CHECK(error.ends_with(" is beyond the range of an extended real"));
    } else {
      FUZZ_CHECK(error.ends_with(" is not a decimal number"));
    }
  }
  if (!number.ok) return;

  const Reference expected = mpfr.Round(text, grammar.form);
  if (number.bits != expected.bits || number.overflow != expected.overflow ||
      number.underflow != expected.underflow) {
    const std::string what =
        "read " + ExtendedBitsText(number.bits) + " overflow " + std::to_string(number.overflow) +
        " underflow " + std::to_string(number.underflow) + ", MPFR " +
        ExtendedBitsText(expected.bits) + " overflow " + std::to_string(expected.overflow) +
        " underflow " + std::to_string(expected.underflow);
    Report(text, what.c_str());
    FUZZ_CHECK(number.bits == expected.bits);
    FUZZ_CHECK(number.overflow == expected.overflow && number.underflow == expected.underflow);
  }

#if ROSEPLOT_FUZZ_STRTOLD
  char* end = nullptr;
  errno = 0;
  const long double c_library = std::strtold(text.c_str(), &end);
  if (end == text.c_str() + text.size() && rose::ExtendedBitsOf(c_library) != number.bits) {
    Report(text, ("read " + ExtendedBitsText(number.bits) + ", strtold " +
                  ExtendedBitsText(rose::ExtendedBitsOf(c_library)))
                     .c_str());
    FUZZ_CHECK(rose::ExtendedBitsOf(c_library) == number.bits);
  }
#endif
}

// ---- The recipe of a text ----

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Next() { return at_ < size_ ? data_[at_++] : 0u; }
  std::uint64_t Next64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | Next();
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The digits of a natural number held by GMP.
std::string DigitsOf(const mpz_t n) {
  std::string digits(mpz_sizeinbase(n, 10) + 2, '\0');
  mpz_get_str(digits.data(), 10, n);
  digits.resize(digits.find('\0'));
  return digits;
}

std::string TextFromRecipe(Bytes& in) {
  const bool negative = (in.Next() & 1) != 0;
  // Where the value lies: among the subnormals, near one, at the top, anywhere.
  int biased;
  const unsigned where = in.Next();
  const unsigned spread = in.Next() | in.Next() << 8;
  switch (where % 4) {
    case 0:
      biased = static_cast<int>(spread % 80);
      break;
    case 1:
      biased = 16383 - 100 + static_cast<int>(spread % 200);
      break;
    case 2:
      biased = 0x7FFE - static_cast<int>(spread % 80);
      break;
    default:
      biased = static_cast<int>(spread % 0x7FFF);
      break;
  }
  std::uint64_t significand = in.Next64();
  if (biased == 0) {
    significand &= ~rose::kLeadingBit;
  } else {
    significand |= rose::kLeadingBit;
  }
  // The value itself, or the halfway point to the next one up:
  // (2 * significand + half) * 2^(k - 1).
  const unsigned how = in.Next();
  const bool half = (how & 1) != 0;
  const int k = (biased == 0 ? 1 : biased) - rose::kExtendedBias - 63;
  mpz_t n;
  mpz_init(n);
  mpz_import(n, 1, -1, sizeof significand, 0, 0, &significand);
  mpz_mul_2exp(n, n, 1);
  if (half) mpz_add_ui(n, n, 1);
  long power = 0;  // the value is n * 10^power
  if (k - 1 >= 0) {
    mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(k - 1));
  } else {
    mpz_t five;
    mpz_init(five);
    mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(1 - k));
    mpz_mul(n, n, five);
    mpz_clear(five);
    power = k - 1;
  }
  std::string digits = DigitsOf(n);
  mpz_clear(n);
  // Nudged or cut: the exact digits, with zeros after them, a little above,
  // a little below, cut to a few digits, or the last digit changed. Up to
  // 255 digits are added, so that the longest exact texts reach past the
  // digits the reader keeps.
  const unsigned count = in.Next();
  switch ((how >> 1) % 6) {
    case 0:
      break;
    case 1:
      digits.append(count, '0');
      power -= count;
      break;
    case 2:
      digits.append(count, '0');
      digits += '1';
      power -= count + 1;
      break;
    case 3: {  // one unit less in the last place, then nines: just below
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '0') digits[--i] = '9';
      if (i > 0) --digits[i - 1];
      digits.append(count + 1, '9');
      power -= count + 1;
      break;
    }
    case 4: {
      const std::size_t keep = 1 + count % 40;
      if (keep < digits.size()) {
        power += static_cast<long>(digits.size() - keep);
        digits.resize(keep);
      }
      break;
    }
    default:
      digits.back() = static_cast<char>('0' + count % 10);
      break;
  }
  // Laid out: digits and an exponent, one digit before the point, or fixed
  // point where that is short enough; sometimes with leading zeros.
  const unsigned layout = in.Next();
  std::string text = negative ? "-" : "";
  if ((layout >> 2) % 3 == 0) text.append(layout >> 4 & 3, '0');
  const auto size = static_cast<long>(digits.size());
  switch (layout % 4) {
    case 0:
      text += digits + (layout & 0x80 ? "E" : "e") + std::to_string(power);
      break;
    case 1:
      text += digits.substr(0, 1);
      if (size > 1) text += "." + digits.substr(1);
      text += "e" + std::string(layout & 0x80 ? "+" : "") + std::to_string(power + size - 1);
      break;
    default:
      if (power >= 0 && power < 400) {
        text += digits + std::string(static_cast<std::size_t>(power), '0');
      } else if (power < 0 && -power < size) {
        text += digits.substr(0, static_cast<std::size_t>(size + power)) + "." +
                digits.substr(static_cast<std::size_t>(size + power));
      } else if (power < 0 && -power - size < 400) {
        text += "0." + std::string(static_cast<std::size_t>(-power - size), '0') + digits;
      } else {
        text += digits + "e" + std::to_string(power);
      }
      break;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && data[0] == 1) {
    Bytes recipe(data + 1, size - 1);
    CheckText(TextFromRecipe(recipe));
  } else {
    CheckText(std::string(reinterpret_cast<const char*>(data), size));
  }
  return 0;
}
