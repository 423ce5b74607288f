// A program of the numbers layer alone: an extended sum and a sine.
#include "numbers/extended.h"
#include "numbers/sin_cos.h"

int main(int argc, char**) {
  using namespace rose;
  const Extended x = Extended(argc) + 0.5_ext;
  return Sin(x) > 2.0_ext ? 1 : 0;
}
