// A value the compiler cannot see through, so that arithmetic on it is done
// when the test runs and not while it is built.
#pragma once

namespace rose {

template <class T>
T Opaque(T value) {
  asm volatile("" : "+m"(value));
  return value;
}

}  // namespace rose
