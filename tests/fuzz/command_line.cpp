// The command line on an argument vector cut from the input at its NUL
// bytes: no crash and no undefined behaviour; a refusal is one line; an
// accepted command line, printed back as arguments, is read again as the
// same settings, bit for bit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/extended.h"
#include "program/command_line.h"
#include "program/run_outputs.h"
#include "program/settings_table.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using rose::CommandLine;
using rose::ExtendedBits;
using rose::Setting;
using rose::SettingRule;
using rose::SettingValue;

// The natural number digits (base 10^9, lowest first) times factor.
void Multiply(std::vector<std::uint32_t>& digits, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& d : digits) {
    const std::uint64_t v = std::uint64_t{d} * factor + carry;
    d = static_cast<std::uint32_t>(v % 1000000000u);
    carry = v / 1000000000u;
  }
  while (carry != 0) {
    digits.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
    carry /= 1000000000u;
  }
}

std::string DecimalDigits(const std::vector<std::uint32_t>& digits) {
  std::string text = std::to_string(digits.back());
  for (std::size_t i = digits.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(digits[i]);
    text += std::string(9 - part.size(), '0') + part;
  }
  return text;
}

// The exact decimal value of a finite extended real, in the form the
// command line reads: the significand times 2^k is written as an integer
// (k >= 0) or as the integer significand * 5^-k with the exponent e-(-k).
std::string ExactDecimal(ExtendedBits bits) {
  const std::string sign = bits.negative ? "-" : "";
  if (bits.significand == 0) return sign + "0";
  const int k = (bits.biased_exponent == 0 ? 1 : bits.biased_exponent) - 16383 - 63;
  std::vector<std::uint32_t> digits;
  for (std::uint64_t s = bits.significand; s != 0; s /= 1000000000u) {
    digits.push_back(static_cast<std::uint32_t>(s % 1000000000u));
  }
  // By 2^29 and 5^13 at a time, each below 2^31.
  for (int i = 0; i < k; i += 29) Multiply(digits, std::uint32_t{1} << std::min(29, k - i));
  for (int i = 0; i < -k; i += 13) {
    std::uint32_t power = 1;
    for (int j = 0; j < std::min(13, -k - i); ++j) power *= 5;
    Multiply(digits, power);
  }
  std::string text = sign + DecimalDigits(digits);
  if (k < 0) text += "e-" + std::to_string(-k);
  return text;
}

void CheckOneLine(const std::string& message) {
  FUZZ_CHECK(!message.empty());
  const std::string line = "roseplot: " + message;
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
  }
}

rose::ParsedCommandLine Parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return rose::ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
}

// The setting's value as arguments that give it again: a decimal exactly, a
// name as the next argument (a name may begin with '-').
void AddSetting(std::vector<std::string>& arguments, const Setting& setting,
                const SettingValue& value) {
  if (!value.given) return;
  const std::string option = "--" + std::string(setting.name);
  switch (setting.rule) {
    case SettingRule::kFlag:
      arguments.push_back(option);
      break;
    case SettingRule::kName:
      arguments.insert(arguments.end(), {option, value.text});
      break;
    case SettingRule::kDecimal:
    case SettingRule::kPositiveDecimal:
      arguments.push_back(option + "=" + ExactDecimal(rose::BitsOf(value.decimal)));
      break;
    case SettingRule::kWholeNumber:
      arguments.push_back(option + "=" + std::to_string(value.whole));
      break;
  }
}

// The same value read back: a number's text is as it was typed, which the
// printing back does not keep, so only a name's is compared.
void CheckSameSetting(const Setting& setting, const SettingValue& a, const SettingValue& b) {
  FUZZ_CHECK(a.given == b.given);
  if (!a.given) return;
  FUZZ_CHECK(rose::BitsOf(a.decimal) == rose::BitsOf(b.decimal));
  FUZZ_CHECK(a.whole == b.whole);
  if (setting.rule == SettingRule::kName) FUZZ_CHECK(a.text == b.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // argv[0] and then the input's parts between NUL bytes, as many as an
  // ordinary command line has.
  std::vector<std::string> arguments = {"roseplot"};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= input.size() && arguments.size() < 64;) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    arguments.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  if (size == 0) arguments.pop_back();

  const rose::ParsedCommandLine parsed = Parse(arguments);
  if (!parsed.error.empty()) {
    CheckOneLine(parsed.error);
    return 0;
  }
  const CommandLine& line = parsed.options;
  if (!line.answer.empty()) return 0;
  if (const std::string shared = rose::SharedOutputMessage(line); !shared.empty()) {
    CheckOneLine(shared);
  }

  // Printed back, every setting of the table that is given.
  std::vector<std::string> again = {"roseplot"};
  const std::span<const Setting> table = rose::SettingTable();
  for (std::size_t row = 0; row < table.size(); ++row) {
    AddSetting(again, table[row], line.values[row]);
  }

  const rose::ParsedCommandLine reread = Parse(again);
  FUZZ_CHECK(reread.error.empty());
  const CommandLine& back = reread.options;
  FUZZ_CHECK(back.answer.empty());
  for (std::size_t row = 0; row < table.size(); ++row) {
    CheckSameSetting(table[row], line.values[row], back.values[row]);
  }
  return 0;
}
