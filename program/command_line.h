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

#include "numbers/extended.h"
#include "plotter/plot_channel.h"
#include "program/rose_program.h"

namespace rose {

// A decimal setting of the command line: given or not, and its value, the
// nearest extended real to the decimal as written.
struct DecimalOption {
  bool given = false;
  Extended value = 0.0_ext;
};

struct CommandLine {
  bool help = false;          // --help: the usage text, nothing else
  bool version = false;       // --version: the version line, nothing else
  DecimalOption cm_per_unit;  // --cm-per-unit: greater than zero
  DecimalOption xmin;         // --xmin
  DecimalOption ymin;         // --ymin
  // --plot: plotter output on, the plot channel bound to this name. "-" on
  // the command line is the standard output and is kept here as "CON".
  std::optional<std::string> plot;
  bool portrait = false;  // --portrait
  std::optional<std::string>
      png;        // --png: no window, the picture as a PNG file; "-" the standard output
  int scale = 1;  // --scale: 1 to 8, whole pixels per pixel of the PNG
  // --svg: the plot as SVG, to this file; "-" the standard output. Needs no
  // window, as --png does.
  std::optional<std::string> svg;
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
std::string UsageText(const SettingTexts& built_in);
std::string VersionText();

// Reads the command line. --help and --version write their text to the
// standard output and exit with 0; a bad argument, or two outputs that
// write to one file, writes "roseplot: <message>" and "Try 'roseplot
// --help'." to the standard error and exits with 2. Otherwise gives the
// options.
CommandLine CommandLineOrExit(int argc, const char* const* argv, const SettingTexts& built_in);

// The message for two outputs of the command line that write to one file
// (NameSameFile): two of --png, --svg and --plot to the same file, or both
// to the standard output. Empty when no two do. The one look at the file system
// while the command line is read; nothing is opened or created.
std::string SharedOutputMessage(const CommandLine& line);

// The settings of a run: built_in, with what the command line gives in
// their place. --plot switches plotter output on and names the channel.
RoseSettings SettingsOf(const CommandLine& line, RoseSettings built_in);

// The exit code of a bad command line.
constexpr int kBadArgumentsExit = 2;

}  // namespace rose
