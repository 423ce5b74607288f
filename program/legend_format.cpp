#include "program/legend_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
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

ShortString<10> UnpaddedLegendNumber(Extended value) {
  const ShortString<10> padded = FormatLegendNumber(value);
  std::string_view text = padded.View();
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return ShortString<10>(text);
}

}  // namespace rose
