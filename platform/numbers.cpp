#include "platform/numbers.h"

#include "platform/run_error.h"

Int32 Trunc(Extended value) {
  // The open interval (-2^31 - 1, 2^31) holds exactly the values whose
  // truncation fits; the comparison is false for a NaN as well.
  if (!(value > -2147483649.0L && value < 2147483648.0L)) RunError(kInvalidOperation);
  return static_cast<Int32>(value);
}
