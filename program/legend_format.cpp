#include "program/legend_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/decimal18.h"

namespace rose {

ShortString<10> FormatLegendNumber(Extended value) {
  Decimal18 decimal;
  ToDecimal18(value, decimal);
  // The magnitude in tenths is digits * 10^(exponent - 16), rounded half away
  // from zero at the hundredths digit of the 18-digit form. It is held as the
  // number tenths followed by as many zeros as zeros says.
  std::uint64_t tenths = decimal.digits;
  int zeros = 0;
  const int places = 16 - decimal.exponent;  // digits below the tenths
  if (places <= 0) {
    zeros = -places;
  } else if (places > 18) {
    tenths = 0;  // Even the first digit lies below the hundredths.
  } else {
    std::uint64_t unit = 1;
    for (int i = 1; i < places; ++i) unit *= 10;
    const std::uint64_t hundredths = tenths / unit % 10;
    tenths = tenths / unit / 10;
    if (hundredths >= 5) ++tenths;
  }
  char buffer[24];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, tenths).ptr;
  const int tenths_digits = static_cast<int>(end - buffer);
  const int all_digits = tenths_digits + zeros;
  auto digit = [&](int i) { return i < tenths_digits ? buffer[i] : '0'; };

  const int integer_digits = std::max(all_digits - 1, 1);
  const int length = decimal.negative + integer_digits + 2;

  // Written up to ten characters; what lies beyond is cut.
  char field[10];
  int kept = 0;
  auto put = [&](char c) {
    if (kept < 10) field[kept++] = c;
  };
  for (int i = length; i < 5; ++i) put(' ');
  if (decimal.negative) put('-');
  if (all_digits == 1) put('0');
  for (int i = 0; i < all_digits - 1 && kept < 10; ++i) put(digit(i));
  put('.');
  put(digit(all_digits - 1));
  return ShortString<10>(std::string_view(field, static_cast<std::size_t>(kept)));
}

ShortString<kTypedNumberLength> TypedLegendNumber(Extended value) {
  ShortestDecimal decimal;
  ToShortestDecimal(value, decimal);
  const std::string_view digits = decimal.digits.View();
  const int count = static_cast<int>(digits.size());
  auto digit = [&](int i) { return i < count ? digits[static_cast<std::size_t>(i)] : '0'; };
  // The bounds of the plain form: 1e-4 <= |value| < 1e15.
  constexpr int kPlainLowest = -4;
  constexpr int kPlainHighest = 14;
  const int exponent = decimal.exponent;
  std::string text;
  if (decimal.negative) text.push_back('-');
  if (exponent >= kPlainLowest && exponent <= kPlainHighest) {
    if (exponent < 0) {
      text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else {
      for (int i = 0; i <= exponent; ++i) text.push_back(digit(i));
      text.push_back('.');
      if (count <= exponent + 1) text.push_back('0');
      for (int i = exponent + 1; i < count; ++i) text.push_back(digit(i));
    }
  } else {
    text.push_back(digits[0]);
    text.push_back('.');
    text.append(count > 1 ? digits.substr(1) : std::string_view("0"));
    char power[8];
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const char* end = std::to_chars(power, power + sizeof power, magnitude).ptr;
    text.append(exponent < 0 ? "E-" : "E+");
    if (magnitude < 10) text.push_back('0');
    text.append(power, static_cast<std::size_t>(end - power));
  }
  return ShortString<kTypedNumberLength>(text);
}

}  // namespace rose
