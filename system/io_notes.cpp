// The words of the stop's notes that both systems share.
#include "system/io_error.h"

namespace rose {

std::string QuotedText(std::string_view text) {
  // By hand rather than with printf, which would bring the page's core its
  // formatting of floating-point numbers.
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string quoted = "'";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      quoted += "\\x";
      quoted += kHexDigits[byte >> 4];
      quoted += kHexDigits[byte & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string NoteName(std::string_view name) {
  if (name.empty() || name == "-") return "the standard output";
  return QuotedText(name);
}

std::string CannotWriteNote(std::string_view name, int err) {
  return CannotWriteNote(name, IoErrorText(err));
}

std::string CannotWriteNote(std::string_view name, std::string_view reason) {
  return "cannot write " + NoteName(name) + ": " + std::string(reason);
}

std::string CannotReadNote(int err) {
  return "cannot read the standard input: " + IoErrorText(err);
}

}  // namespace rose
