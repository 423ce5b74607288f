// The plot as SVG: the HP-GL/2 stream of a plot, as the plotter takes it,
// drawn on its page as a plotter would draw it, for plotters that take SVG
// and for browsers and drawing programs.
//
// The page is A4 in millimetres, landscape when the stream turns the plot
// (RO90, as the set-up does for landscape; for a device whose x lies along
// the sheet's long side, when it does not), portrait otherwise, with the
// plot area of A4 in that orientation (PaperPlotArea) in its middle. The
// picture's own unit is the plotter unit, 0.025 mm: every point is the
// stream's own number, y turned so that the picture stands upright.
//
// Each stroke is one <path>: what the pen draws with one pen and one width,
// its lines joined where one starts where the last ended, whether the
// stream lifted the pen between them or not. A stroke ends where the pen
// moves elsewhere before it draws again, is put away or changed for another
// (SP), given another width (PW) or moved by a label (LB); a path holds at
// most kMaxPathPoints points, the next going on from the last. Every pen's
// strokes and labels are one layer, as drawing programs and plotter tools
// read layers (inkscape:groupmode="layer", inkscape:label="Pen n"), the
// layers in the order the pens are first used. Pen widths (PW,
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
#include <vector>

#include "plotter/pen_interpreter.h"
#include "plotter/plot_channel.h"

namespace rose {

// The SVG of a plot, drawn as its units come: the writer of what the pen
// interpreter finds in them.
class SvgPlot final : public PlotDrawing {
 public:
  // long_side_x: the stream's x lies along the sheet's long side unturned
  // (an HP-GL/1 pen plotter's), not across it (an HP-GL/2 page's).
  explicit SvgPlot(bool long_side_x = false) : long_side_x_(long_side_x) {}
  // The next units of the stream, whole commands, in order.
  void Add(std::string_view units);
  // The end of the plot: the document is closed.
  void Finish();
  // The document's text made so far, not yet taken away.
  std::string& Made() { return made_; }

  void Line(const PenState& pen, PlotNumber x, PlotNumber y) override;
  void RunEnds(const PenState& pen) override;
  void Label(const PenState& pen, std::string_view text, PlotNumber length) override;
  void PenLifts(const PenState& pen) override;

  // The most points of one path. librsvg (cairo) strokes a path in a time
  // that grows faster than its points: the 1000-turn rose's strokes render
  // in 1.7 s as paths of 500 points, 4.5 s of 4000 and 17 s of 16000
  // (bench/svg_render.sh); paths of 100 save little more and cost bytes.
  static constexpr int kMaxPathPoints = 500;

 private:
  // One pen's strokes and labels, made as they come.
  struct Layer {
    PlotNumber pen;
    std::string body;
    std::string group;  // the open group's attributes; empty: none open
  };
  void EndRun();
  Layer& EnterGroup(const PenState& pen);
  void StartPage(bool rotated);

  PenInterpreter interpreter_{*this};
  bool long_side_x_;
  std::string made_;
  bool started_ = false;  // the page's orientation known
  bool landscape_ = false;
  bool finished_ = false;
  std::vector<Layer> layers_;
  std::string attributes_;            // the attributes of the group to be in
  std::string run_;                   // the path data of the run being drawn; empty: none
  PenState run_pen_;                  // the pen that draws it
  PlotNumber end_x_ = 0, end_y_ = 0;  // its last point
  int run_points_ = 0;
  bool lifted_ = false;  // the pen was lifted at its end
};

// The SVG document of a whole plot stream.
std::string PlotSvg(std::string_view stream, bool long_side_x = false);

// The SVG of the plot written to the file fd as the plot is drawn: it is
// the channel's copy (PlotChannel::copy). What is made goes out in writes
// once the plot is drawn (each pen's layer is complete only then), in
// writes of some 64 KiB; a failed write ends the run with the run-time error
// stop, as a failing unit of the channel does, its note naming the file as
// name ("-": the standard output).
class SvgPlotFile final : public PlotUnitCopy {
 public:
  SvgPlotFile(int fd, std::string_view name, bool long_side_x = false)
      : fd_(fd), name_(name), svg_(long_side_x) {}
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
