// The program's settings, each once: its option on the command line, the
// rule its value keeps, its built-in value and its line of the help. The
// command line's reading and its help, the page's form and the lists of
// options that the shell's completions, the manual and run.sh use are made
// from this table or checked against it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "numbers/extended.h"
#include "program/rose_program.h"

namespace rose {

// What a setting's value may be.
enum class SettingRule : std::uint8_t {
  kFlag,             // no value: the option alone
  kName,             // a name that is not empty: a file, a port or a device
  kDecimal,          // any decimal number
  kPositiveDecimal,  // a decimal number greater than zero
  kWholeNumber,      // a whole number from low to high, digits only
};

struct Setting {
  std::string_view name;  // the long option, without "--"
  SettingRule rule;
  // The value when the option is not given, as decimal text (the build's
  // own where a ROSEPLOT_* option sets it); empty for a flag or a name.
  std::string_view built_in;
  std::string_view value_name;  // the value in the help: X, NAME, FILE
  // The help's words for the option; each "\n" begins a line of its own.
  // " (default <built_in>)" follows them where there is a built-in value.
  std::string_view help;
  // The label of the setting's field on the page; empty for a setting
  // the page has no field for.
  std::string_view label = {};
  // Where the value goes in a run's settings; nullptr for a setting of the
  // command line alone.
  Extended& (*decimal)(RoseSettings&) = nullptr;
  Int16& (*whole)(RoseSettings&) = nullptr;
  int low = 0;  // a whole number's range
  int high = 0;
};

// The table, in the order of the help.
std::span<const Setting> SettingTable();

// The row of the option named so; the program's own names only.
const Setting& SettingNamed(std::string_view name);

}  // namespace rose
