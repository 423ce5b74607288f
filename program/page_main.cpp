// roseplot on a web page: the program's run built as WebAssembly, with the
// page's driver in place of the window and the plot stream handed to the
// page unit by unit.
//
// The page calls rose_page_draw with the settings as typed in its form.
// They are read by the command line's own parser, so that a bad setting is
// refused with the very message the command line gives. One setting goes
// further on the page than on the command line: centimetres per unit of
// zero is handed to the program, as a built-in constant of zero would be,
// and the run ends with the program's run-time error.
//
// A run-time error ends the run through exit(), which in WebAssembly ends
// the instance: the page runs every drawing in an instance of its own. The
// error's message goes to the standard error, which the page shows.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/drivers/page_driver.h"
#include "graphics/framebuffer.h"
#include "graphics/graph.h"
#include "plotunit/drawing_state.h"
#include "program/command_line.h"
#include "program/legend_format.h"
#include "program/rose_program.h"
#include "system/run_end.h"
#include "system/start.h"
#include "system/system_calls.h"

// Hands one unit of the plot stream to the page (Module.onPlotUnit).
EM_JS(void, rose_page_plot_unit, (const void* data, std::size_t size), {
  if (Module["onPlotUnit"]) Module["onPlotUnit"](HEAPU8.slice(data, data + size));
});

namespace rose {

namespace {

// The page's plot channel is the standard output: it carries the plot
// alone, as with "--plot -", and the program's messages go to the
// standard error.
constexpr char kPagePlotName[] = "CON";

PageDriver page_driver;
std::string message;
std::string legend_numbers;

// The write of every byte the program sends out: the plot channel's units
// to the page, one write one unit, everything else as it is.
ssize_t PageWrite(int fd, const void* data, std::size_t size) {
  if (fd != STDOUT_FILENO) return ::write(fd, data, size);
  rose_page_plot_unit(data, size);
  return static_cast<ssize_t>(size);
}

// The form's settings as the command line would be given them. An empty
// message: the settings are good.
ParsedCommandLine ReadSettings(const char* cm_per_unit, const char* xmin, const char* ymin,
                               bool plot, bool portrait) {
  Extended zero = 0.0_ext;  // with the sign as typed
  const bool zero_cm = ParseDecimalSetting(cm_per_unit, zero) && zero == 0.0_ext;
  std::vector<std::string> words = {"roseplot"};
  if (!zero_cm) words.insert(words.end(), {"--cm-per-unit", cm_per_unit});
  words.insert(words.end(), {"--xmin", xmin, "--ymin", ymin});
  if (plot) words.insert(words.end(), {"--plot", kPagePlotName});
  if (portrait) words.emplace_back("--portrait");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  if (zero_cm && parsed.error.empty()) parsed.options["cm-per-unit"] = {true, zero};
  return parsed;
}

// The numbers of the legend's last two lines as the picture shows them,
// without the spaces in front: XMin, XMax, YMin, YMax and the centimetres
// per unit, one a line.
std::string LegendNumbers() {
  std::string text;
  for (const Extended value : {State.XMin, State.XMax, State.YMin, State.YMax, State.CmPerUnit}) {
    text.append(UnpaddedLegendNumber(value).View()).push_back('\n');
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

// Draws the picture with these settings: 0 when it is drawn
// (rose_page_picture), kBadArgumentsExit when a setting is bad
// (rose_page_message). A run-time error does not return: the instance
// exits with the error's number, its message on the standard error.
EMSCRIPTEN_KEEPALIVE int rose_page_draw(const char* cm_per_unit, const char* xmin, const char* ymin,
                                        int plot, int portrait) {
  using namespace rose;
  const ParsedCommandLine parsed = ReadSettings(cm_per_unit, xmin, ymin, plot, portrait);
  message = parsed.error;
  if (!message.empty()) return kBadArgumentsExit;
  StartSystem();
  MessagesToStandardError();
  sys::SetWrite(PageWrite);
  SelectGraphicsDriver(&page_driver);
  RunRosePlot(PageSettingsOf(parsed.options));
  legend_numbers = LegendNumbers();
  return 0;
}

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
