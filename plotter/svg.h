// The plot as SVG: the HP-GL/2 stream of a plot, as the plotter takes it,
// drawn on its page as a plotter would draw it, for plotters that take SVG
// and for browsers and drawing programs.
//
// The page is A4 in millimetres, landscape when the stream turns the plot
// (RO90, as the set-up does for landscape), portrait otherwise, with the plot
// area of A4 in that orientation (PaperPlotArea) in its middle. The page is
// begun with the first line or label, by when the set-up has sent its
// rotation. The picture's own unit is the plotter unit, 0.025 mm: every
// point is the stream's own number, y turned so that the picture stands
// upright, and each pen-down run of the stream is one <path>. A run is what
// the pen draws without being lifted (PU), put away or changed for another
// (SP), given another width (PW) or moved by a label (LB). Pen widths (PW,
// in mm; the device's 0.35 mm without a width) are stroke widths with round
// ends and corners, as a pen draws them. Pen n has colour n of the screen's
// 16-colour palette, white (the curve's and the legend's) drawn black on
// the white page; pen 0 draws nothing.
//
// Labels (LB) are <text> in a monospaced font at the pen's point, its left
// end on the baseline, each character cell 1.5 times the character width of
// SI wide, as HP-GL/2 spaces them, so that a label takes the length it has
// on the plot; the font size is 1.4 times the character height, which makes
// the capitals of common fonts (about 0.7 of the size) as high as SI says.
//
// Everything else of the stream (the printer's escape sequences, IN's
// settings other than those above, scaling) changes nothing of the picture:
// the stream's coordinates already are those of the plot area, turned or
// not. The printer's reset (Esc E) and IN start the settings afresh.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plotter/plot_channel.h"

namespace rose {

// The SVG of a plot, drawn as its units come.
class SvgPlot {
 public:
  // The next units of the stream, whole commands, in order.
  void Add(std::string_view units);
  // The end of the plot: the document is closed.
  void Finish();
  // The document's text made so far, not yet taken away.
  std::string& Made() { return made_; }

 private:
  // Numbers of the stream in millionths of their unit (see svg.cpp).
  using Fixed = std::int64_t;
  static constexpr Fixed kDefaultPenWidth = 350'000;    // mm: the device's
  static constexpr Fixed kDefaultCharWidth = 187'000;   // cm: SI without
  static constexpr Fixed kDefaultCharHeight = 269'000;  // parameters on A4

  void Command(std::string_view mnemonic, const std::vector<Fixed>& parameters);
  void Reset();
  void MoveThrough(const std::vector<Fixed>& points);
  void Label(std::string_view text);
  void EndRun();
  void EnterGroup(const std::string& attributes);
  void StartPage();

  std::string made_;
  bool started_ = false;  // the document's start made
  bool finished_ = false;
  bool rotated_ = false;  // the coordinates turned by RO: landscape
  std::string group_;     // the open group's attributes; empty: none open
  std::string run_;       // the path data of the run being drawn; empty: none
  Fixed pen_ = 0;
  bool down_ = false;
  bool relative_ = false;
  Fixed x_ = 0, y_ = 0;
  Fixed width_ = kDefaultPenWidth;
  Fixed char_width_ = kDefaultCharWidth;
  Fixed char_height_ = kDefaultCharHeight;
};

// The SVG document of a whole plot stream.
std::string PlotSvg(std::string_view stream);

// The SVG of the plot written to the file fd as the plot is drawn: it is
// the channel's copy (PlotChannel::copy). What is made goes out in writes
// of some 64 KiB while the plot is drawn, so that a plot of any length
// takes little memory; a failed write ends the run with the run-time error
// stop, as a failing unit of the channel does.
class SvgPlotFile final : public PlotUnitCopy {
 public:
  explicit SvgPlotFile(int fd) : fd_(fd) {}
  void Copy(std::string_view unit) override;
  // The end of the plot: the rest of the document written.
  void Finish();

 private:
  void WriteOut();

  int fd_;
  SvgPlot svg_;
};

}  // namespace rose
