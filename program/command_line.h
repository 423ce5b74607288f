// The program's command line, GNU style: long options only, each value
// given as "--option=value" or as the next argument.
//
// Without arguments the program runs with its built-in settings. Reading the
// command line is a pure function (ParseCommandLine) that either gives the
// options or the message naming the first bad argument; CommandLineOrExit
// is the thin layer that prints help, version or that message and ends the
// program.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/extended.h"
#include "plotter/plot_channel.h"
#include "program/rose_program.h"

namespace rose {

// The value the command line gives for one setting of the table.
struct SettingValue {
  bool given = false;
  Extended decimal = 0.0_ext;  // a decimal, the nearest extended real to it as written
  int whole = 0;               // a whole number
  // A name or a decimal as given; --plot's "-", the standard output, is
  // kept as "CON".
  std::string text;
};

struct CommandLine {
  CommandLine();
  // What the program writes instead of a run (--help, --version, --device
  // help); empty for a run.
  std::string answer;
  // One for each setting of SettingTable(), in its order.
  std::vector<SettingValue> values;

  // The value of the setting named so (program/settings_table.h).
  const SettingValue& operator[](std::string_view name) const;
  SettingValue& operator[](std::string_view name);
  // A name setting's text, when it is given.
  std::optional<std::string> Name(std::string_view name) const;
  // A whole number setting: as given, or else its built-in value.
  int Whole(std::string_view name) const;
};

// The outcome of reading the command line: the options, or (when error is
// not empty) the message that names the bad argument, without the
// program's name in front.
struct ParsedCommandLine {
  CommandLine options;
  std::string error;
};

// Reads argv[1] to argv[argc - 1] in order. --help and --version end the
// reading where they stand; so does the first bad argument. argv is not
// changed. The getopt state is reset on every call.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// Text of the form -?digits(.digits)?([eE][+-]?digits)? to the nearest
// extended real, rounded by the same code as the program's constants. False for any other text and
// for a value beyond the extended range: one whose magnitude rounds to infinity, or a value other
// than zero that rounds to zero.
bool ParseDecimalSetting(std::string_view text, Extended& value);

// The text of --help, which tells the built-in settings, and of --version,
// each ending with a newline.
std::string UsageText();
std::string VersionText();

// Reads the command line. --help, --version and --device help write their
// text to the standard output and exit with 0; a bad argument writes
// "roseplot: <message>" and "Try 'roseplot --help'." to the standard error
// and exits with 2. Otherwise gives the options.
CommandLine CommandLineOrExit(int argc, const char* const* argv);

// The settings of a run: the built-in ones, with what the command line gives
// in their place. --plot switches plotter output on and names the channel.
RoseSettings SettingsOf(const CommandLine& line);

// The exit code of a bad command line.
constexpr int kBadArgumentsExit = 2;

}  // namespace rose
