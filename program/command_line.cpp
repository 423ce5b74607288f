#include "program/command_line.h"

#include <getopt.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "plotter/hpgl.h"
#include "system/output_files.h"
#include "system/run_error.h"

#ifndef ROSEPLOT_VERSION
#error "ROSEPLOT_VERSION must be defined by the build"
#endif

namespace rose {
namespace {

// Codes of the long options, beyond every character getopt may return.
enum OptionCode : int {
  kHelpOption = 256,
  kVersionOption,
  kCmPerUnitOption,
  kXMinOption,
  kYMinOption,
  kPlotOption,
  kPortraitOption,
  kPngOption,
  kScaleOption,
  kSvgOption,
};

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {"cm-per-unit", required_argument, nullptr, kCmPerUnitOption},
    {"xmin", required_argument, nullptr, kXMinOption},
    {"ymin", required_argument, nullptr, kYMinOption},
    {"plot", required_argument, nullptr, kPlotOption},
    {"portrait", no_argument, nullptr, kPortraitOption},
    {"png", required_argument, nullptr, kPngOption},
    {"scale", required_argument, nullptr, kScaleOption},
    {"svg", required_argument, nullptr, kSvgOption},
    {nullptr, 0, nullptr, 0},
};

// "--name" of an option code.
std::string OptionName(int code) {
  for (const option& o : kOptions) {
    if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
  }
  return "--?";
}

// text in single quotes, for a message of one line: control characters are
// written as escapes.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The message of a long option getopt could not match: unknown, or a prefix
// of more than one option.
std::string UnmatchedLongOption(std::string_view argument) {
  std::string_view name = argument.substr(2);
  name = name.substr(0, name.find('='));
  std::string possibilities;
  int matches = 0;
  for (const option& o : kOptions) {
    if (o.name != nullptr && std::string_view(o.name).starts_with(name)) {
      possibilities += " '--" + std::string(o.name) + "'";
      ++matches;
    }
  }
  if (matches > 1) {
    return "option " + Quoted(argument.substr(0, 2 + name.size())) +
           " is ambiguous; possibilities:" + possibilities;
  }
  return "unrecognized option " + Quoted(argument);
}

// A whole number from 1 to 8, digits only.
bool ParseScale(std::string_view text, int& scale) {
  if (text.empty()) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > 8) return false;
  }
  if (value < 1) return false;
  scale = value;
  return true;
}

// The message for a decimal option's value, empty when it is good.
std::string ReadDecimalOption(int code, std::string_view text, DecimalOption& setting) {
  Extended value;
  if (!ParseDecimalSetting(text, value)) {
    const char* what = ParseDecimal(text).ok ? " is beyond the range of an extended real"
                                             : " is not a decimal number";
    return OptionName(code) + ": " + Quoted(text) + what;
  }
  if (code == kCmPerUnitOption && !(value > 0.0_ext)) {
    return OptionName(code) + ": " + Quoted(text) + " is not greater than zero";
  }
  setting = {true, value};
  return {};
}

}  // namespace

bool ParseDecimalSetting(std::string_view text, Extended& value) {
  const ParsedDecimal parsed = ParseDecimal(text);
  if (!parsed.ok || parsed.overflow || parsed.underflow) return false;
  value = FromBits(parsed.bits);
  return true;
}

RoseSettings SettingsOf(const CommandLine& line, RoseSettings built_in) {
  RoseSettings settings = built_in;
  if (line.cm_per_unit.given) settings.cm_per_unit = line.cm_per_unit.value;
  if (line.xmin.given) settings.xmin = line.xmin.value;
  if (line.ymin.given) settings.ymin = line.ymin.value;
  if (line.plot) {
    settings.plot_name = *line.plot;
    settings.plotter_on = true;
  }
  if (line.portrait) settings.orientation = kPortrait;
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
  auto fail = [&](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (;;) {
    const int code = ::getopt_long(argc, arguments.data(), "-:", kOptions, nullptr);
    if (code == -1) break;
    const std::string_view value = optarg != nullptr ? optarg : "";
    switch (code) {
      case kHelpOption:
        options.help = true;
        return parsed;
      case kVersionOption:
        options.version = true;
        return parsed;
      case kCmPerUnitOption:
      case kXMinOption:
      case kYMinOption: {
        DecimalOption& setting = code == kCmPerUnitOption ? options.cm_per_unit
                                 : code == kXMinOption    ? options.xmin
                                                          : options.ymin;
        std::string message = ReadDecimalOption(code, value, setting);
        if (!message.empty()) return fail(std::move(message));
        break;
      }
      case kPlotOption:
        if (value.empty()) return fail("--plot: the name is empty");
        if (value.size() > kMaxPlotNameLength) {
          return fail("--plot: " + Quoted(value) + " is longer than " +
                      std::to_string(kMaxPlotNameLength) + " characters");
        }
        options.plot = value == "-" ? std::string("CON") : std::string(value);
        break;
      case kPortraitOption:
        options.portrait = true;
        break;
      case kPngOption:
        if (value.empty()) return fail("--png: the file name is empty");
        options.png = std::string(value);
        break;
      case kScaleOption:
        if (!ParseScale(value, options.scale)) {
          return fail("--scale: " + Quoted(value) + " is not a whole number from 1 to 8");
        }
        break;
      case kSvgOption:
        if (value.empty()) return fail("--svg: the file name is empty");
        options.svg = std::string(value);
        break;
      case 1:
        return fail("extra operand " + Quoted(value));
      case ':':
        return fail("option '" + OptionName(optopt) + "' requires an argument");
      default:  // '?'
        if (optopt >= kHelpOption) {
          return fail("option '" + OptionName(optopt) + "' doesn't allow an argument");
        }
        if (optopt != 0) {
          return fail("invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt))));
        }
        return fail(UnmatchedLongOption(storage[optind - 1]));
    }
  }
  if (optind < argc) return fail("extra operand " + Quoted(storage[optind]));
  return parsed;
}

std::string SharedOutputMessage(const CommandLine& line) {
  // Each output as the file it writes: nullptr is the standard output.
  struct Output {
    const char* option;
    const std::string& name;
    const char* file;
  };
  std::vector<Output> outputs;
  for (const auto& [option, name] :
       {std::pair{"--png", &line.png}, std::pair{"--svg", &line.svg}}) {
    if (*name) outputs.push_back({option, **name, **name == "-" ? nullptr : (*name)->c_str()});
  }
  if (line.plot) {
    const ChannelTarget plot = ChannelTargetOf(*line.plot);
    switch (plot.kind) {
      case ChannelKind::kStandardOutput:
        outputs.push_back({"--plot", *line.plot, nullptr});
        break;
      case ChannelKind::kFile:
        outputs.push_back({"--plot", *line.plot, line.plot->c_str()});
        break;
      case ChannelKind::kDevice:
        outputs.push_back({"--plot", *line.plot, plot.devices[0]});
        break;
      case ChannelKind::kPort:
        // A port with no device is no file.
        if (const char* device = PortDevice(plot)) {
          outputs.push_back({"--plot", *line.plot, device});
        }
        break;
    }
  }
  auto shown = [](const Output& output) {
    return output.file == nullptr ? std::string("- (the standard output)") : Quoted(output.name);
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      const Output& a = outputs[i];
      const Output& b = outputs[j];
      if (a.file == nullptr && b.file == nullptr) {
        return std::string(a.option) + " and " + b.option + " both write to the standard output";
      }
      if (NameSameFile(a.file, b.file)) {
        return std::string(a.option) + " " + shown(a) + " and " + b.option + " " + shown(b) +
               " are the same file";
      }
    }
  }
  return {};
}

std::string UsageText(const SettingTexts& built_in) {
  return std::string(
             "Usage: roseplot [OPTION]...\n"
             "Draw the rose curve R = 3.5 cos(7t) with frame, axes, ticks and legend in a\n"
             "640 x 480 window, and with --plot also as HP-GL/2 for a plotter.\n"
             "\n"
             "      --cm-per-unit=X  centimetres on paper per world unit, X > 0 (default ") +
         std::string(built_in.cm_per_unit) +
         ")\n"
         "      --xmin=X         left edge of the world window (default " +
         std::string(built_in.xmin) +
         ")\n"
         "      --ymin=Y         bottom edge of the world window (default " +
         std::string(built_in.ymin) +
         ")\n"
         "      --plot=NAME      plotter output on, to NAME: a file, LPT1 to LPT3, PRN,\n"
         "                         COM1 to COM4, AUX, NUL, CON, or - (standard output)\n"
         "      --portrait       plot in portrait orientation\n"
         "      --png=FILE       draw without a window and write the picture to FILE,\n"
         "                         or with - to the standard output\n"
         "      --scale=N        enlarge the PNG N times, N from 1 to 8 (default 1)\n"
         "      --svg=FILE       draw without a window and write the plot as SVG to\n"
         "                         FILE, or with - to the standard output\n"
         "      --help           display this help and exit\n"
         "      --version        output version information and exit\n"
         "\n"
         "An option given more than once takes the value given last.\n"
         "\n"
         "Exit status: 0 a normal run, 1 graphics cannot start, 2 bad arguments,\n"
         "69 the display lost, 130 interrupted; any other a run-time error of that\n"
         "number (see roseplot(1)).\n";
}

std::string VersionText() { return "roseplot " ROSEPLOT_VERSION "\n"; }

CommandLine CommandLineOrExit(int argc, const char* const* argv, const SettingTexts& built_in) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  auto refuse = [](const std::string& message) {
    std::fprintf(stderr, "roseplot: %s\nTry 'roseplot --help'.\n", message.c_str());
    std::exit(kBadArgumentsExit);
  };
  if (!parsed.error.empty()) refuse(parsed.error);
  if (parsed.options.help || parsed.options.version) {
    const std::string text = parsed.options.help ? UsageText(built_in) : VersionText();
    std::fputs(text.c_str(), stdout);
    std::exit(0);
  }
  if (std::string message = SharedOutputMessage(parsed.options); !message.empty()) refuse(message);
  return parsed.options;
}

}  // namespace rose
