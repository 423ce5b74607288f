// An extended real as text for the tests' messages: its fields as a
// hexadecimal real, as glibc's %La writes the x87's long double.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "numbers/extended.h"

namespace rose {

inline std::string ExtendedText(Extended value) {
  const ExtendedBits bits = BitsOf(value);
  char text[48];
  std::snprintf(text, sizeof text, "%s0x%x.%015llxp%+d", bits.negative ? "-" : "",
                static_cast<unsigned>(bits.significand >> 60),
                static_cast<unsigned long long>(bits.significand & 0x0FFFFFFFFFFFFFFFu),
                (bits.biased_exponent == 0 ? 1 : bits.biased_exponent) - 16383 - 3);
  return text;
}

// The three fields of an 80-bit pattern as they are, sign:exponent:
// significand in hexadecimal, for patterns that are no canonical value
// (unnormals, pseudo-denormals, pseudo-NaNs).
inline std::string ExtendedBitsText(const ExtendedBits& bits) {
  char text[48];
  std::snprintf(text, sizeof text, "%d:%04X:%016llX", bits.negative, bits.biased_exponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

// The software type written as the hardware one's text would be, in the
// tests' messages.
#if ROSEPLOT_SOFT_EXTENDED
inline std::ostream& operator<<(std::ostream& out, const SoftExtended& value) {
  return out << ExtendedText(value);
}
#endif

}  // namespace rose
