// The plot as SVG (--svg): the real binary's SVG against the HP-GL/2 stream
// of the same run, read by an XML parser; rendered by librsvg; as a file
// replaced whole; on the standard output; and the committed docs/roseplot.svg.
#include <expat.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "plotter/svg.h"
#include "tests/support/child_process.h"
#include "tests/support/golden_file.h"
#include "tests/support/rgb_image.h"
#include "tests/support/stop_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace rose {

namespace {

using Point = std::pair<long, long>;

// A stroke: what one pen draws with one width, each line starting where the
// last ended, lifted between them or not.
struct PenRun {
  long pen = 0;
  std::string width;  // in plotter units
  std::vector<Point> points;
};

struct Label {
  Point at;
  std::string text;
  friend bool operator==(const Label&, const Label&) = default;
};

struct Picture {
  std::vector<PenRun> runs;
  std::vector<Label> labels;
};

// The plot as a plotter draws it, read from the HP-GL/2 stream: the
// strokes, cut into paths of at most SvgPlot::kMaxPathPoints points, and the
// labels. PW's widths in mm are written in plotter units (40 a mm).
Picture PlotOf(const std::string& hgl) {
  Picture picture;
  bool down = false;
  long pen = 0;
  std::string width = "14";  // 0.35 mm, the device's
  Point at{0, 0};
  bool in_run = false;
  std::size_t i = 0;
  auto number = [&](long& value) {
    while (i < hgl.size() && hgl[i] == ',') ++i;
    char* end = nullptr;
    value = std::strtol(hgl.c_str() + i, &end, 10);
    if (end == hgl.c_str() + i) return false;
    i = static_cast<std::size_t>(end - hgl.c_str());
    return true;
  };
  while (i + 1 < hgl.size()) {
    if (hgl[i] == '\033') {
      i += hgl.compare(i, 4, "\033%0B") == 0 ? 4 : 2;
      continue;
    }
    const std::string command = hgl.substr(i, 2);
    i += 2;
    if (command == "LB") {
      const std::size_t end = hgl.find('\003', i);
      picture.labels.push_back({at, hgl.substr(i, end - i)});
      i = end + 1;
      in_run = false;
    } else if (command == "PU" || command == "PD") {
      down = command == "PD";
    } else if (command == "SP") {
      long next = 0;
      number(next);
      if (next != pen) in_run = false;
      pen = next;
    } else if (command == "PW") {
      const std::string next = hgl.compare(i, 3, "0.1") == 0 ? "4" : "14";
      if (next == "4") i += 3;
      if (next != width) in_run = false;
      width = next;
    } else if (command == "PA") {
      Point to;
      while (number(to.first) && number(to.second)) {
        if (down) {
          // A stroke goes on where its last point is the pen's.
          if (!in_run || picture.runs.back().points.back() != at) {
            picture.runs.push_back({pen, width, {at}});
          } else if (picture.runs.back().points.size() >= SvgPlot::kMaxPathPoints) {
            picture.runs.push_back({pen, width, {at}});
          }
          in_run = true;
          picture.runs.back().points.push_back(to);
        }
        at = to;
      }
    } else if (command.find_first_of(";,0123456789.") == 0) {
      i -= 1;  // a separator or a parameter of a command passed over
    }
  }
  return picture;
}

// The SVG as an XML parser reads it: the root's attributes, every path and
// text with the stroke and fill they inherit.
struct Svg {
  std::string error;  // the parser's, empty when the document is good XML
  std::map<std::string, std::string> root;
  std::vector<PenRun> paths;
  std::vector<std::string> path_colours;
  std::vector<std::string> path_layers;  // the layer's label
  std::vector<Label> texts;
  std::vector<std::string> text_colours;
};

// "M x y L x y ...": the points; false for anything else.
bool PathPoints(const std::string& d, std::vector<Point>& points) {
  const char* p = d.c_str();
  bool first = true;
  while (*p != '\0') {
    if (*p != (first ? 'M' : 'L')) return false;
    first = false;
    char* end = nullptr;
    const long x = std::strtol(p + 1, &end, 10);
    if (*end != ' ') return false;
    const long y = std::strtol(end + 1, &end, 10);
    points.push_back({x, y});
    p = end;
  }
  return !points.empty();
}

Svg ParseSvg(const std::string& document) {
  struct Reading {
    Svg svg;
    std::vector<std::map<std::string, std::string>> inherited{{}};
    bool in_text = false;
  } reading;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &reading);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& r = *static_cast<Reading*>(data);
        std::map<std::string, std::string> attrs = r.inherited.back();
        std::map<std::string, std::string> own;
        for (int k = 0; attributes[k] != nullptr; k += 2) own[attributes[k]] = attributes[k + 1];
        for (const auto& [key, value] : own) attrs[key] = value;
        r.inherited.push_back(attrs);
        const std::string element = name;
        if (element == "svg") r.svg.root = own;
        if (element == "path") {
          PenRun run;
          run.width = attrs["stroke-width"];
          if (!PathPoints(own["d"], run.points)) r.svg.error = "bad path data " + own["d"];
          r.svg.paths.push_back(run);
          r.svg.path_colours.push_back(attrs["stroke"]);
          r.svg.path_layers.push_back(attrs["inkscape:groupmode"] == "layer"
                                          ? attrs["inkscape:label"]
                                          : std::string("no layer"));
        }
        if (element == "text") {
          Label label;
          if (std::sscanf(own["transform"].c_str(), "matrix(1 0 0 -1 %ld %ld)", &label.at.first,
                          &label.at.second) != 2) {
            r.svg.error = "bad text transform " + own["transform"];
          }
          r.svg.texts.push_back(label);
          r.svg.text_colours.push_back(attrs["fill"]);
          r.in_text = true;
        }
      },
      [](void* data, const XML_Char*) {
        auto& r = *static_cast<Reading*>(data);
        r.inherited.pop_back();
        r.in_text = false;
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto& r = *static_cast<Reading*>(data);
    if (r.in_text) r.svg.texts.back().text.append(text, static_cast<std::size_t>(length));
  });
  if (XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) ==
      XML_STATUS_ERROR) {
    reading.svg.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                        std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return reading.svg;
}

// rsvg-convert, librsvg's renderer, on the PATH; empty when it is not there.
std::string Rsvg() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
    const std::string path = std::string(dir) + "/rsvg-convert";
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

class SvgTest : public testing::Test {
 protected:
  TempDir dir;
};

// The page is A4 in the orientation of the plot; its paths are the plot's
// strokes point for point, joined where the stream lifts the pen only to
// lower it again where it was, with the stream's pen widths, each in its
// pen's layer; its texts are the labels where the stream puts them. --svg
// changes no byte of the plot, and without --plot it is the same SVG.
TEST_F(SvgTest, PathsAreTheJoinedStrokesOfThePlotPointForPoint) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    const char* golden_plot;  // nullptr: none to compare with
    const char* width;
    const char* height;
  };
  const Case cases[] = {
      {"landscape", {}, "rose_plot.hgl", "297mm", "210mm"},
      {"portrait", {"--portrait"}, "rose_plot_portrait.hgl", "210mm", "297mm"},
      {"other settings",
       {"--cm-per-unit", "1.5", "--xmin", "-7.25", "--ymin", "-5.125"},
       nullptr,
       "297mm",
       "210mm"},
      // Many ticks: an SVG that goes out in several writes while it is drawn.
      {"a long plot", {"--cm-per-unit", "0.01"}, nullptr, "297mm", "210mm"},
      // A stroke of more points than a path holds.
      {"twenty turns", {"--turns", "20"}, nullptr, "297mm", "210mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {ROSEPLOT_BINARY, "--plot", dir / "rose.hgl", "--svg",
                                     dir / "rose.svg"};
    argv.insert(argv.end(), c.settings.begin(), c.settings.end());
    ChildResult run = RunProgram(Headless(argv));
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const std::string hgl = FileContent(dir / "rose.hgl");
    const std::string document = FileContent(dir / "rose.svg");
    if (c.golden_plot != nullptr) {
      EXPECT_TRUE(hgl == FileContent(std::string(ROSEPLOT_TEST_DATA "/") + c.golden_plot));
    }
    const Picture plot = PlotOf(hgl);
    const Svg svg = ParseSvg(document);
    ASSERT_EQ(svg.error, "");
    EXPECT_EQ(svg.root.at("width"), c.width);
    EXPECT_EQ(svg.root.at("height"), c.height);
    // The frame, the axes, the ticks, the curve's strokes: far fewer than
    // the stream's 315 lifts of the curve alone.
    ASSERT_GT(plot.runs.size(), 30u);
    if (c.golden_plot != nullptr) {
      ASSERT_LT(plot.runs.size(), 100u);
    }
    ASSERT_EQ(svg.paths.size(), plot.runs.size());
    std::map<long, std::string> colours;
    for (std::size_t i = 0; i < plot.runs.size(); ++i) {
      EXPECT_EQ(svg.paths[i].points, plot.runs[i].points) << "run " << i;
      EXPECT_EQ(svg.paths[i].width, plot.runs[i].width) << "run " << i;
      EXPECT_EQ(svg.path_layers[i], "Pen " + std::to_string(plot.runs[i].pen)) << "run " << i;
      // One colour a pen.
      EXPECT_EQ(colours.emplace(plot.runs[i].pen, svg.path_colours[i]).first->second,
                svg.path_colours[i])
          << "run " << i;
    }
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[15], "#000000");  // the curve: white on the screen, black on paper
    EXPECT_EQ(svg.texts, plot.labels);
    EXPECT_EQ(plot.labels.size(), 6u);

    // Without --plot the plot is made for the SVG alone.
    std::vector<std::string> alone = {ROSEPLOT_BINARY, "--svg", dir / "alone.svg"};
    alone.insert(alone.end(), c.settings.begin(), c.settings.end());
    ASSERT_EQ(RunProgram(Headless(alone)).exit_code, 0);
    EXPECT_TRUE(FileContent(dir / "alone.svg") == document);
    for (const std::string& name : FileNames(dir.Path())) ::unlink((dir / name).c_str());
  }
}

// librsvg draws it without a word: the lines where the plot's units say,
// and the paper blank away from every line and label.
TEST_F(SvgTest, RenderedTheLinesStandWhereThePlotPutsThem) {
  const std::string rsvg = Rsvg();
  if (rsvg.empty()) GTEST_SKIP() << "rsvg-convert is not installed (librsvg2-bin)";
  const std::vector<std::vector<std::string>> others = {
      {"--portrait"}, {"--cm-per-unit", "1.5", "--xmin", "-7.25", "--ymin", "-5.125"}};
  for (const std::vector<std::string>& settings : others) {
    std::vector<std::string> argv = {ROSEPLOT_BINARY, "--svg", dir / "other.svg"};
    argv.insert(argv.end(), settings.begin(), settings.end());
    ASSERT_EQ(RunProgram(Headless(argv)).exit_code, 0);
    ChildResult check = RunTool({rsvg, dir / "other.svg", "-o", dir / "other.png"});
    EXPECT_EQ(check.exit_code, 0);
    EXPECT_EQ(check.errors, "") << settings[0];
  }
  ASSERT_EQ(
      RunProgram(Headless({ROSEPLOT_BINARY, "--plot", dir / "rose.hgl", "--svg", dir / "rose.svg"}))
          .exit_code,
      0);
  // A4 landscape at 0.2 pixels a plotter unit, the plot area of 10860 x
  // 7910 units in the middle, upright.
  constexpr double kScale = 0.2;
  ChildResult render = RunTool(
      {rsvg, "-b", "white", "-w", "2376", "-h", "1680", dir / "rose.svg", "-o", dir / "rose.png"});
  ASSERT_EQ(render.exit_code, 0) << render.errors;
  EXPECT_EQ(render.errors, "");
  const RgbImage image = ReadPng(dir / "rose.png");
  ASSERT_EQ(image.width, 2376);
  ASSERT_EQ(image.height, 1680);
  auto drawn = [&](double x, double y) {
    const int px = static_cast<int>((510 + x) * kScale);
    const int py = static_cast<int>((245 + 7910 - y) * kScale);
    const std::uint8_t* rgb = &image.rgb[3 * (static_cast<std::size_t>(py) * 2376 + px)];
    return rgb[0] != 255 || rgb[1] != 255 || rgb[2] != 255;
  };
  const Picture plot = PlotOf(FileContent(dir / "rose.hgl"));
  struct Segment {
    Point from, to;
  };
  std::vector<Segment> segments;
  for (const PenRun& run : plot.runs) {
    for (std::size_t k = 1; k < run.points.size(); ++k) {
      segments.push_back({run.points[k - 1], run.points[k]});
    }
  }
  // The frame, the axes, the ticks and the curve: every segment's middle.
  int lines = 0;
  for (const Segment& s : segments) {
    if (s.from == s.to) continue;
    ++lines;
    const double x = (s.from.first + s.to.first) / 2.0;
    const double y = (s.from.second + s.to.second) / 2.0;
    EXPECT_TRUE(drawn(x, y)) << "segment (" << s.from.first << "," << s.from.second << ")-("
                             << s.to.first << "," << s.to.second << ")";
  }
  EXPECT_GT(lines, 300);
  // Blank paper 10 pixels away from every segment and every label's box.
  auto distance = [](double x, double y, const Segment& s) {
    const double dx = s.to.first - s.from.first;
    const double dy = s.to.second - s.from.second;
    const double length2 = dx * dx + dy * dy;
    double t = length2 == 0 ? 0 : ((x - s.from.first) * dx + (y - s.from.second) * dy) / length2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (s.from.first + t * dx), y - (s.from.second + t * dy));
  };
  int blank = 0;
  for (double x = -400; x < 11200; x += 97) {
    for (double y = -200; y < 8100; y += 89) {
      bool near = false;
      for (const Label& label : plot.labels) {
        near = near || (x > label.at.first - 60 && x < label.at.first + 60 * 60 &&
                        y > label.at.second - 110 && y < label.at.second + 140);
      }
      for (const Segment& s : segments) near = near || distance(x, y, s) < 50;
      if (near) continue;
      ++blank;
      EXPECT_FALSE(drawn(x, y)) << "at (" << x << "," << y << ")";
    }
  }
  EXPECT_GT(blank, 5000);
  // Each label is drawn.
  for (const Label& label : plot.labels) {
    bool inked = false;
    for (double x = label.at.first; x < label.at.first + 54 * 10; x += 2) {
      for (double y = label.at.second; y < label.at.second + 80; y += 2) {
        inked = inked || drawn(x, y);
      }
    }
    EXPECT_TRUE(inked) << label.text;
  }
}

// An SVG file is replaced whole or not at all, as the PNG's: a failing run
// leaves the file as it was, or no file, and no temporary file.
TEST_F(SvgTest, AFileIsWrittenWholeOrNotAtAll) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    int signal;  // sent while it draws; 0: none
    int exit_code;
  };
  const Case cases[] = {
      {"a folder that does not exist", {"--svg", dir / "missing/rose.svg"}, 0, 3},
      {"a plot that cannot be opened",
       {"--svg", dir / "keep.svg", "--plot", dir / "missing/rose.hgl"},
       0,
       3},
      {"a PNG that cannot be opened",
       {"--svg", dir / "keep.svg", "--png", dir / "missing/rose.png"},
       0,
       3},
      {"SIGTERM while it draws",
       {"--svg", dir / "keep.svg", "--turns", "1000", "--step", "1e-9"},
       SIGTERM,
       -1},
  };
  const std::string old = "an earlier drawing";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "keep.svg", old);
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    ChildResult run;
    if (c.signal == 0) {
      run = RunProgram(Headless(argv));
      EXPECT_EQ(WithoutPlace(run.output), StopMessage(c.exit_code));
    } else {
      // Once the temporary file is there, the drawing has begun.
      const SignalledRun signalled = SignalWhenBegun(
          Headless(argv), c.signal, [&] { return FileNames(dir.Path()).size() > 1; },
          std::chrono::seconds(10));
      run = signalled.result;
      ASSERT_TRUE(signalled.ended);
      ASSERT_TRUE(signalled.begun);
      EXPECT_EQ(run.signal, c.signal);
    }
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_TRUE(FileContent(dir / "keep.svg") == old);
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"keep.svg"});
  }
  // The end of a full disk.
  ChildResult full = RunProgram(Headless({ROSEPLOT_BINARY, "--svg", "/dev/full"}));
  EXPECT_EQ(full.exit_code, 101);
  EXPECT_EQ(WithoutPlace(full.output), StopMessage(101));
  // Both files of a good run take their places.
  ASSERT_EQ(
      RunProgram(Headless({ROSEPLOT_BINARY, "--svg", dir / "keep.svg", "--png", dir / "new.png"}))
          .exit_code,
      0);
  EXPECT_EQ(ParseSvg(FileContent(dir / "keep.svg")).error, "");
  EXPECT_FALSE(ReadPng(dir / "new.png").Empty());
  EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"keep.svg", "new.png"}));
}

// "-" is the standard output, which then carries the SVG alone; two
// outputs to one file are refused, with nothing opened.
TEST_F(SvgTest, TheStandardOutputCarriesTheSvgAloneAndOutputsShareNoFile) {
  ASSERT_EQ(RunProgram(Headless({ROSEPLOT_BINARY, "--svg", dir / "rose.svg"})).exit_code, 0);
  ChildResult piped = RunProgram(Headless({ROSEPLOT_BINARY, "--svg", "-"}));
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_TRUE(piped.output == FileContent(dir / "rose.svg"));
  EXPECT_EQ(piped.errors, "");
  ChildResult failing =
      RunProgram(Headless({ROSEPLOT_BINARY, "--svg", "-", "--plot", dir / "missing/rose.hgl"}));
  EXPECT_EQ(failing.exit_code, 3);
  EXPECT_EQ(failing.output, "");
  EXPECT_EQ(WithoutPlace(failing.errors), StopMessage(3) + "roseplot: cannot write '" +
                                              dir / "missing/rose.hgl" +
                                              "': No such file or directory\n");
  ::unlink((dir / "rose.svg").c_str());

  const std::string d = dir.Path();
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {{"--svg", "-", "--png", "-"}, "--png and --svg both write to the standard output"},
      {{"--svg", "-", "--plot", "-"}, "--svg and --plot both write to the standard output"},
      {{"--svg", d + "/x", "--png", d + "/./x"},
       "--png '" + d + "/./x' and --svg '" + d + "/x' are the same file"},
      {{"--plot", d + "/x", "--svg", d + "/x", "--png", d + "/y"},
       "--svg '" + d + "/x' and --plot '" + d + "/x' are the same file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {ROSEPLOT_BINARY};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    ChildResult run = RunProgram(Headless(argv));
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "roseplot: " + c.message + "\nTry 'roseplot --help'.\n");
    EXPECT_EQ(FileNames(d), std::vector<std::string>{});
  }
}

// The scalable picture in docs/ is what the program writes now.
TEST_F(SvgTest, CommittedPictureIsTheSvgOfARun) {
  ChildResult run = RunProgram(Headless({ROSEPLOT_BINARY, "--svg", "-"}));
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_TRUE(MatchesGolden(Golden(ROSEPLOT_SOURCE_DIR "/docs/roseplot.svg"), run.output));
}

// Labels of any bytes are good XML, and the page holds a stream without
// any drawing.
TEST(SvgPlotTest, AnyLabelAndAnEmptyPlotAreGoodXml) {
  const std::string svg =
      PlotSvg("IN;RO90;SP1;PU;PA100,200;SI,0.09,0.2LB a<b & \"c\"\x01\xE9\x03;");
  const Svg read = ParseSvg(svg);
  ASSERT_EQ(read.error, "") << svg;
  ASSERT_EQ(read.texts.size(), 1u);
  EXPECT_EQ(read.texts[0].text, " a<b & \"c\"\xEF\xBF\xBD\xC3\xA9");
  EXPECT_EQ(read.texts[0].at, (Point{100, 200}));
  EXPECT_EQ(read.root.at("width"), "297mm");
  const Svg empty = ParseSvg(PlotSvg(""));
  EXPECT_EQ(empty.error, "");
  EXPECT_EQ(empty.root.at("height"), "297mm");
  EXPECT_TRUE(empty.paths.empty());
}

}  // namespace

}  // namespace rose
