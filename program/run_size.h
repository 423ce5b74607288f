// How much a run draws and how long it takes, told before it draws: the
// curve's segments and the axes' ticks counted from the settings, the
// settings whose counts are past any sense, and the notice of a run that
// takes long at this machine's speed. The command line refuses what these
// find at fault; the page can count and estimate with the same functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plotter/plot_summary.h"
#include "program/rose_program.h"

namespace rose {

// The most ticks a picture may have: far more than a plot can show apart
// (at one tick a plotter unit its width and height hold some 22,000), and
// a second or two of drawing with the plot written to a file. Scales down
// to about 5.6e-5 cm per unit keep within it, and at the built-in scale
// corners up to some 800,000 units from the origin.
inline constexpr std::uint64_t kMostTicks = 1'000'000;
// The most segments a run can count: a signed 64-bit count's.
inline constexpr std::uint64_t kMostSegments = INT64_MAX;

struct RunSize {
  std::uint64_t segments;  // of the curve, the first one of length zero among them
  std::uint64_t ticks;     // of both axes
};

// The counts of a run with the settings. The ticks are UINT64_MAX for a
// scale or a corner far past kMostTicks (told without arithmetic that
// could overflow), 0 for a scale of 0 or less, which has no window.
RunSize SizeOfRun(const RoseSettings& settings);

// The setting at fault when the settings make more ticks than kMostTicks
// or more segments than kMostSegments, and why, in words that follow
// "--option: 'value' ". Empty option: none is.
struct SizeFault {
  std::string_view option;  // without "--"
  std::string why;
};
SizeFault SizeFaultOf(const RoseSettings& settings);

// About how many seconds a run of that size takes at this machine's
// speed, with the plot written too when plotting.
std::uint64_t EstimatedSeconds(const RunSize& size, const RoseCurve& curve, bool plotting);

// A run that takes kLongRunSeconds or more is long.
inline constexpr std::uint64_t kLongRunSeconds = 5;

// The notice of a long run, such as "6.3e17 segments: about 8,800 years
// at this machine's speed" (with "and N ticks" after the segments where
// the ticks are many); empty for a run that is not long.
std::string LongRunNotice(const RoseSettings& settings);

// The plot that a run with settings sends, measured: the run made once
// without a window, its plot's units counted and sent nowhere, the plot
// channel bound to the null device so that no file is emptied and no port
// opened. The graphics driver it leaves selected is a capture's.
PlotSummary MeasuredPlot(const RoseSettings& settings);

}  // namespace rose
