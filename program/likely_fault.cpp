#include "program/likely_fault.h"

#include <cstdlib>

#include "program/settings_table.h"
#include "system/run_error.h"

namespace rose {

namespace {

// The power of two of a value's magnitude, as its format stores it; that
// of 1 for zero, which no value is far from.
int Magnitude(Extended value) {
  constexpr int kExponentOfOne = 0x3FFF;
  const int exponent = BitsOf(value).biased_exponent;
  return value == 0.0_ext ? kExponentOfOne : exponent;
}

}  // namespace

std::string LikelyFault(const CommandLine& line) {
  RoseSettings built_in = BuiltInSettings();
  const std::span<const Setting> table = SettingTable();
  const Setting* likely = nullptr;
  const SettingValue* value = nullptr;
  int farthest = 0;
  bool larger = false;
  for (std::size_t row = 0; row < table.size(); ++row) {
    const SettingValue& given = line.values[row];
    if (!given.given || table[row].decimal == nullptr || given.decimal == 0.0_ext) continue;
    const int apart = Magnitude(given.decimal) - Magnitude(table[row].decimal(built_in));
    if (likely != nullptr && std::abs(apart) <= farthest) continue;
    likely = &table[row];
    value = &given;
    farthest = std::abs(apart);
    larger = apart > 0;
  }
  if (likely == nullptr) return {};
  return "--" + std::string(likely->name) + " " + value->text + " is likely at fault: too " +
         (larger ? "large" : "small") + " for the drawing's arithmetic";
}

void NoteTheLikelyFault(const CommandLine& line) { SetArithmeticStopNote(LikelyFault(line)); }

}  // namespace rose
