// Whether this test program, and the program built with it, run under
// AddressSanitizer, which draws and computes many times slower: GCC says so
// by a macro, Clang by __has_feature. Tests that must run long enough to
// see something, but no longer, choose their size by it.
#pragma once

namespace rose {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace rose
