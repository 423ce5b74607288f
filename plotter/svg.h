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
// What the stream's commands do to the pen, and which of them change the
// picture at all, is the pen interpreter's (plotter/pen_interpreter.h);
// this is its writer.
#pragma once

#include <string>
#include <string_view>

#include "plotter/pen_interpreter.h"
#include "plotter/plot_channel.h"

namespace rose {

// The SVG of a plot, drawn as its units come: the writer of what the pen
// interpreter finds in them.
class SvgPlot final : public PlotDrawing {
 public:
  // The next units of the stream, whole commands, in order.
  void Add(std::string_view units);
  // The end of the plot: the document is closed.
  void Finish();
  // The document's text made so far, not yet taken away.
  std::string& Made() { return made_; }

  void Line(const PenState& pen, PlotNumber x, PlotNumber y) override;
  void RunEnds(const PenState& pen) override;
  void Label(const PenState& pen, std::string_view text, PlotNumber length) override;

 private:
  void EnterGroup(const PenState& pen);
  void StartPage(bool rotated);

  PenInterpreter interpreter_{*this};
  std::string made_;
  bool started_ = false;  // the document's start made
  bool finished_ = false;
  std::string attributes_;  // the attributes of the group to be in
  std::string group_;       // the open group's attributes; empty: none open
  std::string run_;         // the path data of the run being drawn; empty: none
};

// The SVG document of a whole plot stream.
std::string PlotSvg(std::string_view stream);

// The SVG of the plot written to the file fd as the plot is drawn: it is
// the channel's copy (PlotChannel::copy). What is made goes out in writes
// of some 64 KiB while the plot is drawn, so that a plot of any length
// takes little memory; a failed write ends the run with the run-time error
// stop, as a failing unit of the channel does, its note naming the file as
// name ("-": the standard output).
class SvgPlotFile final : public PlotUnitCopy {
 public:
  SvgPlotFile(int fd, std::string_view name) : fd_(fd), name_(name) {}
  void Copy(std::string_view unit) override;
  // The end of the plot: the rest of the document written.
  void Finish();

 private:
  void WriteOut();

  int fd_;
  std::string name_;
  SvgPlot svg_;
};

}  // namespace rose
