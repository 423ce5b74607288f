#include "program/command_line.h"
#include "program/run_outputs.h"
#include "system/fpu_traps.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "system/run_error.h"
#include "tests/support/opaque.h"

namespace rose {
namespace {

// The command line "roseplot" followed by arguments.
ParsedCommandLine Parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"roseplot"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
}

std::string Joined(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& a : arguments) joined += (joined.empty() ? "" : " ") + a;
  return joined;
}

// How a child that ran body ended, with what it wrote to each channel.
struct Ended {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

Ended RunInChild(const std::function<void()>& body) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::fileno(out), STDOUT_FILENO);
    ::dup2(::fileno(err), STDERR_FILENO);
    body();
    std::fflush(nullptr);
    ::_exit(0);
  }
  Ended ended;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    ended.exit_code = WEXITSTATUS(status);
  }
  ended.out = ReadAll(out);
  ended.err = ReadAll(err);
  return ended;
}

// The program's whole handling of a command line, up to where the run would
// begin.
Ended RunCommandLine(const std::vector<std::string>& arguments) {
  return RunInChild([&] {
    std::vector<const char*> argv = {"roseplot"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    RefuseSharedOutputs(CommandLineOrExit(static_cast<int>(argv.size()) - 1, argv.data()));
  });
}

TEST(ParseDecimalSettingTest, RoundsOnceToTheNearestExtendedReal) {
  struct Case {
    const char* text;
    Extended value;
  };
  const Case cases[] = {
      {"2", 2.0_ext},
      {"-7.25", -7.25_ext},
      {"0.5e1", 5.0_ext},
      {"1e-1", 0x1.999999999999999ap-4_ext},  // not the double 0.1 widened
      {"1E-1", 0x1.999999999999999ap-4_ext},
      {"100e-3", 0x1.999999999999999ap-4_ext},
      {"3.3", 0xd.333333333333333p-2_ext},
      {"0.7", 0xb.333333333333333p-4_ext},
      {"1e+2", 100.0_ext},
      // Halfway between 2 and the next extended real: to the even one; a
      // digit beyond halfway, far out, rounds up.
      {"2.000000000000000000108420217248550443400745280086994171142578125", 2.0_ext},
      {"2.00000000000000000010842021724855044340074528008699417114257812500000000000000001",
       0x8.000000000000001p-2_ext},
      {"1.1897314953572317650e4932", 0xf.fffffffffffffffp+16380_ext},
      {"4e-4951", 0x1p-16445_ext},  // the least subnormal
      {"0e99999", 0.0_ext},
      {"0000.000", 0.0_ext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Extended value = -1.0_ext;
    ASSERT_TRUE(ParseDecimalSetting(c.text, value));
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(BitsOf(value).negative, BitsOf(c.value).negative);
  }
  Extended value = 1.0_ext;
  ASSERT_TRUE(ParseDecimalSetting("-0", value));
  EXPECT_EQ(value, 0.0_ext);
  EXPECT_TRUE(BitsOf(value).negative);
}

TEST(ParseDecimalSettingTest, RejectsEveryOtherTextAndValuesBeyondTheRange) {
  const char* const cases[] = {
      "", "-", "+2", ".5", "5.", "-.5", "1e", "1e+", "1.e5", "1.5.2", " 2", "2 ", "1,5", "0x10",
      "inf", "-inf", "nan", "NAN", "infinity", "--1", "1e5e5", "2L", "1_000",
      // Beyond the range: to infinity, or other than zero and to zero.
      "1.2e4932", "-1e5000", "1e99999999999999999999", "1e-4951", "-5e-99999"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Extended value = 42.0_ext;
    EXPECT_FALSE(ParseDecimalSetting(text, value));
    EXPECT_EQ(value, 42.0_ext);  // left as it was
  }
  // Only the text counts, not what follows it in memory.
  Extended value = 0.0_ext;
  EXPECT_TRUE(ParseDecimalSetting(std::string_view("12.5x", 4), value));
  EXPECT_EQ(value, 12.5_ext);
}

TEST(ParseDecimalSettingTest, AnOverflowUnderTheProgramsTrapsIsARejectionNotAStop) {
  Ended ended = RunInChild([] {
    InstallFloatingPointStop();
    Extended value;
    if (ParseDecimalSetting("1e5000", value) || ParseDecimalSetting("1e-5000", value)) ::_exit(3);
    ParsedCommandLine parsed = Parse({"--xmin", "-1e5000"});
    std::fputs(parsed.error.c_str(), stdout);
    [[maybe_unused]] const Extended fine =
        Opaque(1.0_ext / Opaque(3.0_ext));  // no flag left behind
  });
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_EQ(ended.out, "--xmin: '-1e5000' is beyond the range of an extended real");
}

TEST(CommandLineTest, NoArgumentsKeepTheBuiltInSettings) {
  ParsedCommandLine parsed = Parse({});
  EXPECT_EQ(parsed.error, "");
  const CommandLine& o = parsed.options;
  EXPECT_FALSE(!o.answer.empty() || o["portrait"].given);
  EXPECT_FALSE(o["cm-per-unit"].given || o["xmin"].given || o["ymin"].given);
  EXPECT_FALSE(o.Name("plot").has_value());
  EXPECT_FALSE(o.Name("png").has_value());
  EXPECT_EQ(o.Whole("scale"), 1);
}

TEST(CommandLineTest, GoodArgumentsInBothFormsGiveTheirValues) {
  struct Case {
    std::vector<std::string> arguments;
    std::function<void(const CommandLine&)> check;
  };
  const std::string name79(79, 'p');
  const Case cases[] = {
      {{"--cm-per-unit", "1e-1"},
       [](const CommandLine& o) {
         EXPECT_TRUE(o["cm-per-unit"].given);
         EXPECT_EQ(o["cm-per-unit"].decimal, 0x1.999999999999999ap-4_ext);
         EXPECT_FALSE(o["xmin"].given || o["ymin"].given);
       }},
      {{"--cm-per-unit=1e-1", "--xmin=-7.25", "--ymin", "-5"},
       [](const CommandLine& o) {
         EXPECT_EQ(o["cm-per-unit"].decimal, 0x1.999999999999999ap-4_ext);
         EXPECT_TRUE(o["xmin"].given && o["ymin"].given);
         EXPECT_EQ(o["xmin"].decimal, -7.25_ext);
         EXPECT_EQ(o["ymin"].decimal, -5.0_ext);
       }},
      // Just within the most ticks and segments.
      {{"--cm-per-unit", "6e-5", "--step", "7e-19"},
       [](const CommandLine& o) { EXPECT_TRUE(o["cm-per-unit"].given && o["step"].given); }},
      {{"--ymin=-8e5"}, [](const CommandLine& o) { EXPECT_TRUE(o["ymin"].given); }},
      // A value that looks like an option is still the value.
      {{"--xmin", "-3.3"},
       [](const CommandLine& o) { EXPECT_EQ(o["xmin"].decimal, -0xd.333333333333333p-2_ext); }},
      {{"--ymin=0"},
       [](const CommandLine& o) {
         EXPECT_TRUE(o["ymin"].given);
         EXPECT_EQ(o["ymin"].decimal, 0.0_ext);
       }},
      // The last of a repeated option counts, as the help says.
      {{"--xmin=1", "--xmin=2", "--scale=3", "--scale", "8", "--png", "a.png", "--png=b.png",
        "--plot", "a.hgl", "--plot", "b.hgl", "--svg", "a.svg", "--svg=b.svg"},
       [](const CommandLine& o) {
         EXPECT_EQ(o["xmin"].decimal, 2.0_ext);
         EXPECT_EQ(o.Whole("scale"), 8);
         EXPECT_EQ(o.Name("png"), "b.png");
         EXPECT_EQ(o.Name("plot"), "b.hgl");
         EXPECT_EQ(o.Name("svg"), "b.svg");
       }},
      {{"--plot", "rose.hgl", "--portrait"},
       [](const CommandLine& o) {
         EXPECT_EQ(o.Name("plot"), "rose.hgl");
         EXPECT_TRUE(o["portrait"].given);
         EXPECT_FALSE(o.Name("png").has_value());
       }},
      {{"--plot=LPT2:"}, [](const CommandLine& o) { EXPECT_EQ(o.Name("plot"), "LPT2:"); }},
      {{"--plot=-"}, [](const CommandLine& o) { EXPECT_EQ(o.Name("plot"), "CON"); }},
      {{"--plot", "./-"}, [](const CommandLine& o) { EXPECT_EQ(o.Name("plot"), "./-"); }},
      {{"--plot", " spaced name "},
       [](const CommandLine& o) { EXPECT_EQ(o.Name("plot"), " spaced name "); }},
      {{"--plot", name79}, [&](const CommandLine& o) { EXPECT_EQ(o.Name("plot"), name79); }},
      {{"--png", "rose.png", "--scale=1"},
       [](const CommandLine& o) {
         EXPECT_EQ(o.Name("png"), "rose.png");
         EXPECT_EQ(o.Whole("scale"), 1);
         EXPECT_FALSE(o.Name("plot").has_value());
       }},
      {{"--png=-x.png", "--scale", "08"},
       [](const CommandLine& o) {
         EXPECT_EQ(o.Name("png"), "-x.png");
         EXPECT_EQ(o.Whole("scale"), 8);
       }},
      // Unambiguous beginnings of the names, as with every GNU tool.
      {{"--cm=2.5", "--port", "--sc", "2"},
       [](const CommandLine& o) {
         EXPECT_EQ(o["cm-per-unit"].decimal, 2.5_ext);
         EXPECT_TRUE(o["portrait"].given);
         EXPECT_EQ(o.Whole("scale"), 2);
       }},
      {{"--portrait", "--"}, [](const CommandLine& o) { EXPECT_TRUE(o["portrait"].given); }},
      {{"--amplitude=-2.25", "--frequency", "0", "--turns", "1000", "--step=1e-9"},
       [](const CommandLine& o) {
         const RoseCurve curve = SettingsOf(o).curve;
         EXPECT_EQ(curve.a, -2.25_ext);
         EXPECT_EQ(curve.m, 0.0_ext);
         EXPECT_EQ(curve.turns, 1000);
         EXPECT_EQ(curve.step, 1e-9_ext);
       }},
      {{"--amp=0", "--fr=2.5", "--tu=02"},
       [](const CommandLine& o) {
         const RoseCurve curve = SettingsOf(o).curve;
         EXPECT_EQ(curve.a, 0.0_ext);
         EXPECT_EQ(curve.m, 2.5_ext);
         EXPECT_EQ(curve.turns, 2);
         EXPECT_EQ(curve.step, 0.02_ext);  // built in
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    ParsedCommandLine parsed = Parse(c.arguments);
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.answer.empty());
    c.check(parsed.options);
  }
}

// Every bad command line, one after another in the same process (so each
// reading starts afresh, even after one that stopped in the middle of an
// argument), and the same once more through the program's own handling.
TEST(CommandLineTest, BadArgumentsNameTheArgumentAndExitWithTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"-xy", "--xmin", "1"}, "invalid option -- 'x'"},
      {{"-h"}, "invalid option -- 'h'"},
      {{"--pl", "x"}, "option '--pl' is ambiguous; possibilities: '--plot' '--plot-info'"},
      {{"--pl=x"}, "option '--pl' is ambiguous; possibilities: '--plot' '--plot-info'"},
      {{"--scale"}, "option '--scale' requires an argument"},
      {{"--portrait", "--xmin"}, "option '--xmin' requires an argument"},
      {{"--png"}, "option '--png' requires an argument"},
      {{"--plot"}, "option '--plot' requires an argument"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--port=1"}, "option '--portrait' doesn't allow an argument"},
      {{"--xmin", "abc"}, "--xmin: 'abc' is not a decimal number"},
      {{"--ymin="}, "--ymin: '' is not a decimal number"},
      {{"--ymin", "nan"}, "--ymin: 'nan' is not a decimal number"},
      {{"--xmin", "inf"}, "--xmin: 'inf' is not a decimal number"},
      {{"--xmin", "+2"}, "--xmin: '+2' is not a decimal number"},
      {{"--xmin", "1e5000"}, "--xmin: '1e5000' is beyond the range of an extended real"},
      {{"--cm-per-unit", "0"}, "--cm-per-unit: '0' is not greater than zero"},
      {{"--cm-per-unit=-0"}, "--cm-per-unit: '-0' is not greater than zero"},
      {{"--cm-per-unit", "-2"}, "--cm-per-unit: '-2' is not greater than zero"},
      {{"--cm-per-unit", "1e-9999"},
       "--cm-per-unit: '1e-9999' is beyond the range of an extended real"},
      {{"--cm-per-unit", "2,5"}, "--cm-per-unit: '2,5' is not a decimal number"},
      {{"--scale", "9"}, "--scale: '9' is not a whole number from 1 to 8"},
      {{"--scale=0"}, "--scale: '0' is not a whole number from 1 to 8"},
      {{"--scale", "-1"}, "--scale: '-1' is not a whole number from 1 to 8"},
      {{"--scale", "2.0"}, "--scale: '2.0' is not a whole number from 1 to 8"},
      {{"--scale", "+3"}, "--scale: '+3' is not a whole number from 1 to 8"},
      {{"--scale", ""}, "--scale: '' is not a whole number from 1 to 8"},
      {{"--scale", "99999999999999999999"},
       "--scale: '99999999999999999999' is not a whole number from 1 to 8"},
      {{"--png="}, "--png: the file name is empty"},
      {{"--png", ""}, "--png: the file name is empty"},
      {{"--svg="}, "--svg: the file name is empty"},
      {{"--plot="}, "--plot: the name is empty"},
      {{"--plot", std::string(80, 'p')},
       "--plot: '" + std::string(80, 'p') + "' is longer than 79 characters"},
      {{"rose.png"}, "extra operand 'rose.png'"},
      {{"--png", "a.png", "b.png"}, "extra operand 'b.png'"},
      {{"-"}, "extra operand '-'"},
      {{"--", "--help"}, "extra operand '--help'"},
      // The first bad argument is the one named, and a newline stays out
      // of the one line.
      {{"--scale=9", "--bogus"}, "--scale: '9' is not a whole number from 1 to 8"},
      // The rose's own settings keep their rules as the others do.
      {{"--amplitude", "a"}, "--amplitude: 'a' is not a decimal number"},
      {{"--amplitude=1e5000"}, "--amplitude: '1e5000' is beyond the range of an extended real"},
      {{"--frequency", "7,0"}, "--frequency: '7,0' is not a decimal number"},
      {{"--frequency"}, "option '--frequency' requires an argument"},
      {{"--turns", "0"}, "--turns: '0' is not a whole number from 1 to 1000"},
      {{"--turns=1001"}, "--turns: '1001' is not a whole number from 1 to 1000"},
      {{"--turns", "2.0"}, "--turns: '2.0' is not a whole number from 1 to 1000"},
      {{"--step", "0"}, "--step: '0' is not greater than zero"},
      {{"--step=-0.02"}, "--step: '-0.02' is not greater than zero"},
      {{"--step", "1e-99999"}, "--step: '1e-99999' is beyond the range of an extended real"},
      // t + S would round to t before the end: the sweep would never end.
      {{"--step", "1e-30"}, "--step: '1e-30' is too small to carry t to 2 pi"},
      {{"--turns", "1000", "--step=4e-19"},
       "--step: '4e-19' is too small to carry t to 1000 x 2 pi"},
      // Ticks or segments that could never all be drawn.
      {{"--cm-per-unit", "1e-25"},
       "--cm-per-unit: '1e-25' is too small: the axes would have more than 1,000,000 ticks"},
      {{"--cm-per-unit", "5e-5"},
       "--cm-per-unit: '5e-5' is too small: the axes would have more than 1,000,000 ticks"},
      {{"--xmin", "9e5"},
       "--xmin: '9e5' is too far from 0: the axes would have more than 1,000,000 ticks"},
      {{"--xmin", "-1e4000", "--cm-per-unit", "1e-25"},
       "--cm-per-unit: '1e-25' is too small: the axes would have more than 1,000,000 ticks"},
      {{"--ymin=-9e5", "--xmin", "-8e5"},
       "--ymin: '-9e5' is too far from 0: the axes would have more than 1,000,000 ticks"},
      {{"--step", "5e-19"},
       "--step: '5e-19' is too small: the curve would have 1.3e19 segments, more than a run "
       "can count"},
      {{"--s", "1"}, "option '--s' is ambiguous; possibilities: '--step' '--scale' '--svg'"},
      {{"stray", "--bogus"}, "extra operand 'stray'"},
      {{"a\nb"}, "extra operand 'a\\x0Ab'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    EXPECT_EQ(Parse(c.arguments).error, c.message);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    Ended ended = RunCommandLine(c.arguments);
    EXPECT_EQ(ended.exit_code, 2);
    EXPECT_EQ(ended.out, "");
    EXPECT_EQ(ended.err, "roseplot: " + c.message + "\nTry 'roseplot --help'.\n");
  }
}

TEST(CommandLineTest, HelpAndVersionWriteToStandardOutputAndExitWithZero) {
  Ended version = RunCommandLine({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "roseplot " ROSEPLOT_VERSION "\n");
  EXPECT_EQ(version.err, "");

  Ended help = RunCommandLine({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: roseplot [OPTION]...\n")) << help.out;
  EXPECT_EQ(help.out, UsageText());
  // One line for each option, GNU style, and every line fits a terminal.
  for (const char* option :
       {"--amplitude=A ", "--frequency=M ", "--turns=N ", "--step=S ", "--cm-per-unit=X ",
        "--xmin=X ", "--ymin=Y ", "--plot=NAME ", "--portrait ", "--png=FILE ", "--scale=N ",
        "--svg=FILE ", "--help ", "--version "}) {
    EXPECT_NE(help.out.find(std::string("\n      ") + option), std::string::npos) << option;
  }
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  EXPECT_NE(help.out.find("\nAn option given more than once takes the value given last.\n"),
            std::string::npos);

  // They end the reading where they stand: what follows is not looked at,
  // what comes before is.
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    int exit_code;
  };
  const Case cases[] = {
      {{"--help", "--bogus", "x"}, help.out, 0},
      {{"--xmin=1", "--vers", "--scale=9"}, version.out, 0},
      {{"--version", "--help"}, version.out, 0},
      {{"--bogus", "--help"}, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    Ended ended = RunCommandLine(c.arguments);
    EXPECT_EQ(ended.exit_code, c.exit_code);
    EXPECT_EQ(ended.out, c.out);
  }
}

TEST(CommandLineTest, AGoodCommandLineIsHandedBackWithoutAWord) {
  Ended ended = RunInChild([] {
    const char* argv[] = {"roseplot", "--png", "a.png", "--scale", "4", nullptr};
    CommandLine o = CommandLineOrExit(5, argv);
    if (o.Name("png") != "a.png" || o.Whole("scale") != 4) ::_exit(3);
  });
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_EQ(ended.out + ended.err, "");
}

}  // namespace
}  // namespace rose
