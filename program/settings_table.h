// The program's settings, each once: its option on the command line, the
// rule its value keeps, its built-in value and its line of the help. The
// command line's reading and its help, the page's form and the lists of
// options that the shell's completions, the manual and run.sh use are made
// from this table or checked against it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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

struct CommandLine;
struct SettingValue;

struct Setting {
  std::string_view name;  // the long option, without "--"
  SettingRule rule;
  // The value when the option is not given, as decimal text (the build's
  // own where a ROSEPLOT_* option sets it); empty for a flag or a name.
  std::string_view built_in = {};
  std::string_view value_name = {};  // the value in the help: X, NAME, FILE
  // The help's words for the option; each "\n" begins a line of its own.
  // " (default <built_in>)" follows them where there is a built-in value.
  std::string_view help = {};
  // The label of the setting's field on the page; empty for a setting
  // the page has no field for.
  std::string_view label = {};
  // Where the value goes in a run's settings; nullptr for a setting of the
  // command line alone.
  Extended& (*decimal)(RoseSettings&) = nullptr;
  Int16& (*whole)(RoseSettings&) = nullptr;
  int low = 0;  // a whole number's range
  int high = 0;
  // The row's own rules, each nullptr where there is none. read: the value
  // checked beyond its rule as it is read (and kept as the run needs it):
  // the message that refuses it, or empty.
  std::string (*read)(std::string_view text, SettingValue& value) = nullptr;
  // check: the value against the whole command line once every option is
  // read, given or not: the message that refuses it, or empty.
  std::string (*check)(const CommandLine& line) = nullptr;
  // apply: a given value into a run's settings, where it is more than a
  // decimal or a whole number.
  void (*apply)(const SettingValue& value, RoseSettings& settings) = nullptr;
  // answer: what the program writes on the standard output instead of a
  // run (the help, the version, the list of devices); empty to run.
  std::string (*answer)(const SettingValue& value) = nullptr;
};

// A text of the command line in single quotes, for a message of one line:
// control characters are written as escapes.
std::string Quoted(std::string_view text);

// The table, in the order of the help.
std::span<const Setting> SettingTable();

// A check of the settings together, after every row's own: the message
// that refuses the command line, or empty.
using SettingsCheck = std::string (*)(const CommandLine& line);
std::span<const SettingsCheck> SettingsChecks();

// The row of the option named so; the program's own names only.
const Setting& SettingNamed(std::string_view name);

}  // namespace rose
