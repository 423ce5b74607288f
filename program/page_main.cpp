// roseplot on a web page: the program's run built as WebAssembly, with the
// page's driver in place of the window and the plot stream handed to the
// page unit by unit.
//
// The page calls rose_page_draw with the settings of its form as the words
// of a command line ("--amplitude", "2.5", ...): they are read by the
// command line's own parser, so that a bad setting is refused with the very
// message the command line gives. One setting goes further on the page
// than on the command line: centimetres per unit of zero is handed to the
// program, as a built-in constant of zero would be, and the run ends with
// the program's run-time error. The plot is drawn as SVG as well, handed
// to the page piece by piece once the picture is shown: the run keeps the
// plot's units for it (rose_page_svg_units), and the page hands them back
// (rose_page_svg_add, rose_page_svg_finish).
//
// A run-time error ends the run through exit(), which in WebAssembly ends
// the instance: the page runs every drawing in an instance of its own. The
// error's message goes to the standard error, which the page shows.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/drivers/page_driver.h"
#include "graphics/framebuffer.h"
#include "graphics/graph.h"
#include "plotter/plot_channel.h"
#include "plotter/plotter_state.h"
#include "plotter/svg.h"
#include "plotunit/drawing_state.h"
#include "program/command_line.h"
#include "program/legend_format.h"
#include "program/progress.h"
#include "program/rose_program.h"
#include "system/run_end.h"
#include "system/start.h"
#include "system/system_calls.h"

// Hands one unit of the plot stream to the page (Module.onPlotUnit).
EM_JS(void, rose_page_plot_unit, (const void* data, std::size_t size), {
  if (Module["onPlotUnit"]) Module["onPlotUnit"](HEAPU8.slice(data, data + size));
});

// Tells the page how far a long drawing has come (Module.onProgress).
EM_JS(void, rose_page_progress, (const char* data, std::size_t size), {
  if (Module["onProgress"]) Module["onProgress"](UTF8ToString(data, size));
});

// Hands the page a piece of the plot stream, whole units, kept for its SVG
// (Module.onSvgUnits).
EM_JS(void, rose_page_svg_units, (const void* data, std::size_t size), {
  if (Module["onSvgUnits"]) Module["onSvgUnits"](HEAPU8.slice(data, data + size));
});

// Hands a piece of the plot's SVG to the page (Module.onSvg).
EM_JS(void, rose_page_svg, (const void* data, std::size_t size), {
  if (Module["onSvg"]) Module["onSvg"](HEAPU8.slice(data, data + size));
});

namespace rose {

namespace {

// The page's plot channel is the standard output: it carries the plot
// alone, as with "--plot -", and the program's messages go to the
// standard error.
constexpr char kPagePlotName[] = "CON";

// The descriptor the SVG is written to, which the page's write hands on.
constexpr int kPageSvgFd = 1000;

// The plot's units as the channel is given them, for the SVG made after
// the picture (a third of a run's time would go into it): handed to the page
// in pieces of whole units of some 64 KiB, so that a plot of any length
// takes little memory here.
class SvgUnits final : public PlotUnitCopy {
 public:
  void Copy(std::string_view unit) override {
    if (!kept_.empty() && kept_.size() + unit.size() > kPieceSize) HandOn();
    kept_.append(unit);
  }
  void HandOn() {
    if (!kept_.empty()) rose_page_svg_units(kept_.data(), kept_.size());
    kept_.clear();
  }

 private:
  static constexpr std::size_t kPieceSize = 64 * 1024;
  std::string kept_;
};

PageDriver page_driver;
SvgPlotFile svg{kPageSvgFd, "-"};
std::string message;
std::string legend_numbers;

// The write of every byte the program sends out: the plot channel's units
// to the page, one write one unit, the SVG's pieces to the page, everything
// else as it is.
ssize_t PageWrite(int fd, const void* data, std::size_t size) {
  if (fd == STDOUT_FILENO) {
    rose_page_plot_unit(data, size);
  } else if (fd == kPageSvgFd) {
    rose_page_svg(data, size);
  } else {
    return ::write(fd, data, size);
  }
  return static_cast<ssize_t>(size);
}

// The form's settings, words of a command line one a line, as the command
// line reads them. An empty message: the settings are good.
ParsedCommandLine ReadSettings(std::string_view lines) {
  std::vector<std::string> words = {"roseplot"};
  for (std::size_t at = 0; at <= lines.size() && !lines.empty();) {
    const std::size_t end = std::min(lines.find('\n', at), lines.size());
    words.emplace_back(lines.substr(at, end - at));
    at = end + 1;
  }
  // Centimetres per unit of zero, with the sign as typed, is taken past
  // the parser's rule.
  Extended zero = 0.0_ext;
  bool zero_cm = false;
  for (std::size_t i = 1; i + 1 < words.size(); ++i) {
    if (words[i] == "--cm-per-unit" && ParseDecimalSetting(words[i + 1], zero) && zero == 0.0_ext) {
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                  words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      zero_cm = true;
      break;
    }
  }
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (zero_cm && parsed.error.empty()) {
    SettingValue& cm_per_unit = parsed.options["cm-per-unit"];
    cm_per_unit.given = true;
    cm_per_unit.decimal = zero;
  }
  return parsed;
}

// The numbers of the legend as the picture shows them, without the spaces
// in front: a, m, XMin, XMax, YMin, YMax and the centimetres per unit, one
// a line.
std::string LegendNumbers(const RoseCurve& curve) {
  std::string text;
  for (const Extended value : {curve.a, curve.m}) {
    text.append(TypedLegendNumber(value).View()).push_back('\n');
  }
  const DrawingState& state = Drawing();
  for (const Extended value : {state.XMin, state.XMax, state.YMin, state.YMax, state.CmPerUnit}) {
    const ShortString<10> padded = FormatLegendNumber(value);
    std::string_view bound = padded.View();
    bound.remove_prefix(std::min(bound.find_first_not_of(' '), bound.size()));
    text.append(bound).push_back('\n');
  }
  return text;
}

// The form's settings over the built-in ones. The channel is bound to the
// page with plotter output on or off; off, not one byte is sent to it.
RoseSettings PageSettingsOf(const CommandLine& line) {
  RoseSettings settings = SettingsOf(line);
  settings.plot_name = kPagePlotName;
  settings.plotter_on = line["plot"].given;
  return settings;
}

}  // namespace

}  // namespace rose

extern "C" {

// Draws the picture with the settings, the words of a command line one a
// line: 0 when it is drawn (rose_page_picture), kBadArgumentsExit when a
// setting is bad (rose_page_message). A run-time error does not return: the
// instance exits with the error's number, its message on the standard
// error.
EMSCRIPTEN_KEEPALIVE int rose_page_draw(const char* arguments) {
  using namespace rose;
  const ParsedCommandLine parsed = ReadSettings(arguments);
  message = parsed.error;
  if (!message.empty()) return kBadArgumentsExit;
  StartSystem();
  MessagesToStandardError();
  sys::SetWrite(PageWrite);
  SetProgressSink([](std::string_view text) { rose_page_progress(text.data(), text.size()); });
  SelectGraphicsDriver(&page_driver);
  RoseSettings settings = PageSettingsOf(parsed.options);
  // The plot's units are kept for the SVG as the channel is given them;
  // without plotter output the channel gets not one byte.
  SvgUnits units;
  units.only = !settings.plotter_on;
  settings.plotter_on = true;
  SetPlotCopy(&units);
  RunRosePlot(settings);
  SetPlotCopy(nullptr);
  units.HandOn();
  legend_numbers = LegendNumbers(settings.curve);
  return 0;
}

// The SVG of the drawn plot, made from its units as rose_page_draw handed
// them to the page, given back piece by piece in the same order; then its
// end. The SVG goes to the page piece by piece (Module.onSvg).
EMSCRIPTEN_KEEPALIVE void rose_page_svg_add(const char* units, std::size_t size) {
  rose::svg.Copy({units, size});
}
EMSCRIPTEN_KEEPALIVE void rose_page_svg_finish() { rose::svg.Finish(); }

// The message of the last refused settings, as the command line words it.
EMSCRIPTEN_KEEPALIVE const char* rose_page_message() { return rose::message.c_str(); }

// The numbers of the drawn picture's legend (LegendNumbers).
EMSCRIPTEN_KEEPALIVE const char* rose_page_legend_numbers() { return rose::legend_numbers.c_str(); }

// The picture: 640 x 480 colour numbers, row by row from the top.
EMSCRIPTEN_KEEPALIVE const rose::Byte* rose_page_picture() {
  return rose::page_driver.Picture().Data();
}
EMSCRIPTEN_KEEPALIVE int rose_page_width() { return rose::Framebuffer::kWidth; }
EMSCRIPTEN_KEEPALIVE int rose_page_height() { return rose::Framebuffer::kHeight; }

// The 16 colours as red, green, blue bytes.
static_assert(sizeof(rose::Rgb) == 3);
EMSCRIPTEN_KEEPALIVE const rose::Rgb* rose_page_palette() { return rose::kPalette.data(); }

}  // extern "C"
