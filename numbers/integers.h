// The fixed-width integers of the program: the 16-bit device coordinates
// and words, the 32-bit integers, the bytes.
#pragma once

#include <cstdint>

namespace rose {

using Int16 = std::int16_t;
using Word = std::uint16_t;
using Int32 = std::int32_t;
using Byte = std::uint8_t;

// The low 16 bits of a 32-bit value, as a 16-bit device coordinate keeps them.
constexpr Int16 Low16(Int32 value) {
  return static_cast<Int16>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace rose
