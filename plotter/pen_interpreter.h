// What a plotter makes of an HP-GL/2 stream: the stream read as the plotter
// reads it (two-letter commands and their parameters, a label's text up to
// its terminator, the printer's escape sequences), and the pen's state that
// the commands change, handed to a drawing as the lines the pen draws, the
// ends of its runs and the labels. A drawing (the SVG) then only says how
// these look.
//
// The commands that draw: PU and PD lift and lower the pen and move it
// through their points, PA and PR make the points absolute or relative,
// SP selects a pen (0 puts it away), PW gives the pen width in mm, SI the
// character size in cm, RO 90 or 270 turns the plot (landscape), LB draws a
// label. IN and the printer's reset (Esc E) start the settings afresh, the
// pen in hand kept. Everything else changes nothing of the picture: the
// stream's coordinates already are those of the plot area, turned or not.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rose {

// A number of the stream in millionths of its unit. HP-GL/2's numbers are
// decimals; as millionths they are taken and written again exactly, with
// no binary fraction between (digits beyond the sixth are dropped).
using PlotNumber = std::int64_t;
inline constexpr PlotNumber kPlotOne = 1'000'000;

// Plotter units (0.025 mm) in a millimetre and in a centimetre.
inline constexpr PlotNumber kUnitsPerMm = 40;
inline constexpr PlotNumber kUnitsPerCm = 400;

// The pen's state, as the stream's commands have left it.
struct PenState {
  static constexpr PlotNumber kDefaultWidth = 350'000;       // mm: the device's
  static constexpr PlotNumber kDefaultCharWidth = 187'000;   // cm: SI without
  static constexpr PlotNumber kDefaultCharHeight = 269'000;  // parameters on A4

  PlotNumber pen = 0;  // the pen in hand, a whole number; 0: none
  bool down = false;
  bool relative = false;
  bool rotated = false;     // the coordinates turned by RO: landscape
  PlotNumber x = 0, y = 0;  // the pen's point, in plotter units
  PlotNumber width = kDefaultWidth;
  PlotNumber char_width = kDefaultCharWidth;
  PlotNumber char_height = kDefaultCharHeight;
};

// What the pen draws, told as the stream is read.
class PlotDrawing {
 public:
  virtual ~PlotDrawing() = default;
  // The pen, down with a pen in hand, draws from its point to (x, y).
  virtual void Line(const PenState& pen, PlotNumber x, PlotNumber y) = 0;
  // The pen's run ends: it is lifted, put away or changed for another,
  // given another width, moved by a label, or the plotter starts afresh.
  virtual void RunEnds(const PenState& pen) = 0;
  // A label drawn by the pen in hand at its point, length plotter units
  // long (each character cell 1.5 times the character width of SI, as
  // HP-GL/2 spaces them).
  virtual void Label(const PenState& pen, std::string_view text, PlotNumber length) = 0;
  // The pen is lifted by PU where it was down: its run ends there, unless
  // the drawing takes the lift apart.
  virtual void PenLifts(const PenState& pen) { RunEnds(pen); }
  // The pen, up or with no pen in hand, moves from its point to (x, y).
  virtual void Move(const PenState& /*pen*/, PlotNumber /*x*/, PlotNumber /*y*/) {}
  // A command as the plotter reads it, before it acts: its two letters in
  // upper case, or an escape sequence as "Esc-" and the characters after
  // Esc.
  virtual void Read(std::string_view /*command*/) {}
};

// Reads a stream, unit by unit, and tells the drawing what the pen does.
class PenInterpreter {
 public:
  explicit PenInterpreter(PlotDrawing& drawing) : drawing_(drawing) {}
  // The next units of the stream, whole commands, in order.
  void Add(std::string_view units);
  const PenState& State() const { return state_; }

 private:
  void Command(std::string_view mnemonic, const std::vector<PlotNumber>& parameters);
  void Reset();
  void MoveThrough(const std::vector<PlotNumber>& points);
  void Label(std::string_view text);

  PlotDrawing& drawing_;
  PenState state_;
};

}  // namespace rose
