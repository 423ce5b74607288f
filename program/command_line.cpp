#include "program/command_line.h"

#include <getopt.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "plotter/device_profiles.h"
#include "plotter/hpgl.h"
#include "program/line_options.h"
#include "program/rose_curve.h"
#include "program/run_size.h"
#include "program/settings_table.h"
#include "system/io_error.h"
#include "system/output_files.h"
#include "system/run_error.h"

#ifndef ROSEPLOT_VERSION
#error "ROSEPLOT_VERSION must be defined by the build"
#endif

namespace rose {
namespace {

// The code getopt gives for a setting of the table: its row, beyond every
// character getopt may return.
constexpr int kFirstOptionCode = 256;

// getopt's options, one for each setting of the table.
std::vector<option> Options() {
  std::vector<option> options;
  for (const Setting& setting : SettingTable()) {
    const int code = kFirstOptionCode + static_cast<int>(options.size());
    const int argument = setting.rule == SettingRule::kFlag ? no_argument : required_argument;
    options.push_back({setting.name.data(), argument, nullptr, code});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

std::size_t RowOf(std::string_view name) {
  return static_cast<std::size_t>(&SettingNamed(name) - SettingTable().data());
}

// "--name" of an option code.
std::string OptionName(int code) {
  const std::span<const Setting> table = SettingTable();
  const auto row = static_cast<std::size_t>(code - kFirstOptionCode);
  if (code >= kFirstOptionCode && row < table.size()) {
    return "--" + std::string(table[row].name);
  }
  return "--?";
}

// The message of a long option getopt could not match: unknown, or a prefix
// of more than one option.
std::string UnmatchedLongOption(std::string_view argument) {
  std::string_view name = argument.substr(2);
  name = name.substr(0, name.find('='));
  std::string possibilities;
  int matches = 0;
  for (const Setting& setting : SettingTable()) {
    if (setting.name.starts_with(name)) {
      possibilities += " '--" + std::string(setting.name) + "'";
      ++matches;
    }
  }
  if (matches > 1) {
    return "option " + Quoted(argument.substr(0, 2 + name.size())) +
           " is ambiguous; possibilities:" + possibilities;
  }
  return "unrecognized option " + Quoted(argument);
}

// A whole number from low to high, digits only.
bool ParseWholeNumber(std::string_view text, int low, int high, int& whole) {
  if (text.empty()) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > high) return false;
  }
  if (value < low) return false;
  whole = value;
  return true;
}

// Reads the value of the setting, given as text, into value: the message
// that names the option and its rule when the text breaks the rule, empty
// when it keeps it.
std::string ReadSetting(const Setting& setting, std::string_view text, SettingValue& value) {
  const std::string option = "--" + std::string(setting.name);
  switch (setting.rule) {
    case SettingRule::kFlag:
      break;
    case SettingRule::kName:
      if (text.empty()) {
        return option +
               (setting.value_name == "FILE" ? ": the file name is empty" : ": the name is empty");
      }
      value.text = std::string(text);
      break;
    case SettingRule::kDecimal:
    case SettingRule::kPositiveDecimal: {
      Extended decimal;
      if (!ParseDecimalSetting(text, decimal)) {
        const char* what = ParseDecimal(text).ok ? " is beyond the range of an extended real"
                                                 : " is not a decimal number";
        return option + ": " + Quoted(text) + what;
      }
      if (setting.rule == SettingRule::kPositiveDecimal && !(decimal > 0.0_ext)) {
        return option + ": " + Quoted(text) + " is not greater than zero";
      }
      value.decimal = decimal;
      value.text = std::string(text);
      break;
    }
    case SettingRule::kWholeNumber:
      if (!ParseWholeNumber(text, setting.low, setting.high, value.whole)) {
        return option + ": " + Quoted(text) + " is not a whole number from " +
               std::to_string(setting.low) + " to " + std::to_string(setting.high);
      }
      value.text = std::string(text);
      break;
  }
  value.given = true;
  return {};
}

}  // namespace

std::string Quoted(std::string_view text) { return QuotedText(text); }

bool ParseDecimalSetting(std::string_view text, Extended& value) {
  const ParsedDecimal parsed = ParseDecimal(text);
  if (!parsed.ok || parsed.overflow || parsed.underflow) return false;
  value = FromBits(parsed.bits);
  return true;
}

CommandLine::CommandLine() : values(SettingTable().size()) {}

const SettingValue& CommandLine::operator[](std::string_view name) const {
  return values[RowOf(name)];
}

SettingValue& CommandLine::operator[](std::string_view name) { return values[RowOf(name)]; }

std::optional<std::string> CommandLine::Name(std::string_view name) const {
  const SettingValue& value = (*this)[name];
  if (!value.given) return std::nullopt;
  return value.text;
}

int CommandLine::Whole(std::string_view name) const {
  const SettingValue& value = (*this)[name];
  if (value.given) return value.whole;
  int whole = 0;
  const std::string_view text = SettingNamed(name).built_in;
  ParseWholeNumber(text, 0, INT_MAX / 10, whole);
  return whole;
}

RoseSettings SettingsOf(const CommandLine& line) {
  RoseSettings settings = BuiltInSettings();
  const std::span<const Setting> table = SettingTable();
  for (std::size_t row = 0; row < table.size(); ++row) {
    const SettingValue& value = line.values[row];
    if (!value.given) continue;
    if (table[row].decimal != nullptr) table[row].decimal(settings) = value.decimal;
    if (table[row].whole != nullptr) table[row].whole(settings) = static_cast<Int16>(value.whole);
    if (table[row].apply != nullptr) table[row].apply(value, settings);
  }
  return settings;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  CommandLine& options = parsed.options;
  // getopt may reorder what it is given; it is given a copy.
  std::vector<char*> arguments;
  std::vector<std::string> storage(argv, argv + argc);
  for (std::string& s : storage) arguments.push_back(s.data());
  arguments.push_back(nullptr);

  // "-": operands come back in order, as code 1; ":": a missing value is
  // told apart from an unknown option. getopt itself prints nothing, and
  // starts afresh with optind 0.
  opterr = 0;
  optind = 0;
  const std::vector<option> long_options = Options();
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (;;) {
    const int code = ::getopt_long(argc, arguments.data(), "-:", long_options.data(), nullptr);
    if (code == -1) break;
    const std::string_view value = optarg != nullptr ? optarg : "";
    const std::span<const Setting> table = SettingTable();
    const auto row = static_cast<std::size_t>(code - kFirstOptionCode);
    if (code >= kFirstOptionCode && row < table.size()) {
      const Setting& setting = table[row];
      SettingValue& given = options.values[row];
      if (std::string message = ReadSetting(setting, value, given); !message.empty()) {
        return fail(std::move(message));
      }
      if (setting.read != nullptr) {
        if (std::string message = setting.read(value, given); !message.empty()) {
          given = {};
          return fail(std::move(message));
        }
      }
      // --help, --version, --device help: answered where they stand.
      if (setting.answer != nullptr) {
        if (std::string answer = setting.answer(given); !answer.empty()) {
          options.answer = std::move(answer);
          return parsed;
        }
      }
      continue;
    }
    switch (code) {
      case 1:
        return fail("extra operand " + Quoted(value));
      case ':':
        return fail("option '" + OptionName(optopt) + "' requires an argument");
      default:  // '?'
        if (optopt >= kFirstOptionCode) {
          return fail("option '" + OptionName(optopt) + "' doesn't allow an argument");
        }
        if (optopt != 0) {
          return fail("invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt))));
        }
        return fail(UnmatchedLongOption(storage[optind - 1]));
    }
  }
  if (optind < argc) return fail("extra operand " + Quoted(storage[optind]));
  // Each row's check against the whole line, then the settings' together.
  for (const Setting& setting : SettingTable()) {
    if (setting.check == nullptr) continue;
    if (std::string message = setting.check(options); !message.empty()) return fail(message);
  }
  for (const SettingsCheck check : SettingsChecks()) {
    if (std::string message = check(options); !message.empty()) return fail(message);
  }
  return parsed;
}

std::string UsageText() {
  std::string text =
      "Usage: roseplot [OPTION]...\n"
      "Draw the rose curve R = a cos(m t), by default R = 3.5 cos(7t), with frame,\n"
      "axes, ticks and legend in a 640 x 480 window, and with --plot also as HP-GL/2\n"
      "for a plotter.\n"
      "\n";
  // "      --name=VALUE" in a column of 23, its help beside it; the help's
  // further lines two further in.
  constexpr std::size_t kHelpColumn = 23;
  for (const Setting& setting : SettingTable()) {
    std::string option = "      --" + std::string(setting.name);
    if (!setting.value_name.empty()) option += "=" + std::string(setting.value_name);
    option.resize(std::max(option.size() + 2, kHelpColumn), ' ');
    std::string help(setting.help);
    if (!setting.built_in.empty()) help += " (default " + std::string(setting.built_in) + ")";
    for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos; ++at) {
      help.insert(at + 1, kHelpColumn + 2, ' ');
    }
    text += option + help + "\n";
  }
  return text +
         "\n"
         "An option given more than once takes the value given last.\n"
         "\n"
         "Exit status: 0 a normal run, 1 graphics cannot start, 2 bad arguments,\n"
         "69 the display lost, 130 interrupted; any other a run-time error of that\n"
         "number (see roseplot(1)).\n";
}

std::string VersionText() { return "roseplot " ROSEPLOT_VERSION "\n"; }

CommandLine CommandLineOrExit(int argc, const char* const* argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  auto refuse = [](const std::string& message) {
    std::fprintf(stderr, "roseplot: %s\nTry 'roseplot --help'.\n", message.c_str());
    std::exit(kBadArgumentsExit);
  };
  if (!parsed.error.empty()) refuse(parsed.error);
  if (!parsed.options.answer.empty()) {
    std::fputs(parsed.options.answer.c_str(), stdout);
    std::exit(0);
  }
  if (std::string message = LineTargetMessage(parsed.options); !message.empty()) refuse(message);
  return parsed.options;
}

}  // namespace rose
