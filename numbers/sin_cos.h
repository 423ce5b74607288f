// Sine and cosine of the program's real.
#pragma once

#include "numbers/correct_sin_cos.h"
#include "numbers/extended.h"
#include "system/run_error.h"

namespace rose {

// Sine and cosine, rounded correctly on every machine. Not a number or an
// infinity is an invalid operation: run-time error 207, at the place of the
// caller.
[[gnu::always_inline]] inline Extended Sin(Extended x) {
  const SinCosResult r = CorrectSin(BitsOf(x));
  if (r.conditions != 0) RunError(kInvalidOperation);
  return FromBits(r.value);
}

[[gnu::always_inline]] inline Extended Cos(Extended x) {
  const SinCosResult r = CorrectCos(BitsOf(x));
  if (r.conditions != 0) RunError(kInvalidOperation);
  return FromBits(r.value);
}

}  // namespace rose
