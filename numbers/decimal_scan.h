// The text of a number cut into its parts, for every reader of numbers in
// the program: the command line's settings, the real constants (_ext) and
// the six-byte real's constants. In constant expressions and at run time
// alike; nothing is converted here.
#pragma once

#include <cstddef>
#include <string_view>

namespace rose {

// What a text is.
enum class NumberForm {
  kRefused,
  // -?digits(.digits)?([eE][+-]?digits)?
  kDecimal,
  // 0x, then hexadecimal digits with at most one point among them and at
  // least one digit, then (p[+-]?digits)? with a decimal power of two (0X
  // and P as well). No sign: the constants are written so, their minus is
  // the operator's.
  kHexadecimal,
};

// A text as far as it has the shape of a number: an optional '-' or else an
// optional 0x, the digits before an optional point and those after it, an
// optional exponent, and what is left. Each part may be empty; Form says
// whether they make a number.
struct NumberText {
  bool negative = false;
  bool hexadecimal = false;    // 0x or 0X in front
  std::string_view whole;      // the digits before the point
  bool point = false;          // whether a point is written
  std::string_view fraction;   // the digits after the point
  bool exponent_mark = false;  // e or E (p or P after 0x)
  bool exponent_negative = false;
  std::string_view exponent_digits;
  std::string_view rest;  // what follows: empty in a number

  constexpr bool HasDigits() const { return !whole.empty() || !fraction.empty(); }
  // An exponent mark is followed by digits.
  constexpr bool ExponentComplete() const { return !exponent_mark || !exponent_digits.empty(); }

  constexpr NumberForm Form() const {
    if (!HasDigits() || !ExponentComplete() || !rest.empty()) return NumberForm::kRefused;
    if (hexadecimal) return NumberForm::kHexadecimal;
    if (whole.empty() || (point && fraction.empty())) return NumberForm::kRefused;
    return NumberForm::kDecimal;
  }

  // The exponent with its sign; from 10^8 on its magnitude no longer grows,
  // which is far beyond every range.
  constexpr long Exponent() const {
    long magnitude = 0;
    for (char c : exponent_digits) {
      if (magnitude < 100000000) magnitude = magnitude * 10 + (c - '0');
    }
    return exponent_negative ? -magnitude : magnitude;
  }

  // Calls digit(value, in_fraction) for each digit of the significand, the
  // whole ones first.
  template <typename Digit>
  constexpr void ForEachDigit(Digit digit) const {
    for (char c : whole) digit(DigitValue(c), false);
    for (char c : fraction) digit(DigitValue(c), true);
  }

  static constexpr int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
};

// Cuts text into the parts of a number, reading as far as they go.
constexpr NumberText ScanNumber(std::string_view text) {
  NumberText scanned;
  std::size_t at = 0;
  // Whether the next character is one of these.
  auto next_is = [&](std::string_view any) {
    return at < text.size() && any.find(text[at]) != std::string_view::npos;
  };
  // The longest run from at of characters that pass is, as a part.
  auto run = [&](auto is) {
    const std::size_t start = at;
    while (at < text.size() && is(text[at])) ++at;
    return text.substr(start, at - start);
  };
  auto is_decimal = [](char c) { return c >= '0' && c <= '9'; };
  auto is_hexadecimal = [](char c) { return NumberText::DigitValue(c) >= 0; };
  scanned.negative = next_is("-");
  if (scanned.negative) {
    ++at;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    scanned.hexadecimal = true;
    at += 2;
  }
  const auto is_digit = [&](char c) {
    return scanned.hexadecimal ? is_hexadecimal(c) : is_decimal(c);
  };
  scanned.whole = run(is_digit);
  scanned.point = next_is(".");
  if (scanned.point) {
    ++at;
    scanned.fraction = run(is_digit);
  }
  scanned.exponent_mark = next_is(scanned.hexadecimal ? "pP" : "eE");
  if (scanned.exponent_mark) {
    ++at;
    scanned.exponent_negative = next_is("-");
    if (next_is("+-")) ++at;
    scanned.exponent_digits = run(is_decimal);
  }
  scanned.rest = text.substr(at);
  return scanned;
}

}  // namespace rose
