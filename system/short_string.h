// A string of at most N characters held in place, like the program's
// fixed-length strings: nothing is allocated, a longer text is cut.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace rose {

template <std::size_t N>
class ShortString {
 public:
  constexpr ShortString() = default;
  constexpr ShortString(std::string_view text) { Assign(text); }  // NOLINT: a text converts.

  // Takes the first N characters of text.
  constexpr void Assign(std::string_view text) {
    length_ = std::min(text.size(), N);
    std::copy_n(text.data(), length_, chars_.begin());
  }
  constexpr std::string_view View() const { return {chars_.data(), length_}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT
  constexpr std::size_t Size() const { return length_; }
  constexpr bool Empty() const { return length_ == 0; }
  static constexpr std::size_t Capacity() { return N; }

 private:
  std::size_t length_ = 0;
  std::array<char, N> chars_{};
};

}  // namespace rose
