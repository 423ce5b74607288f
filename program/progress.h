// How far a long drawing has come, shown once it has lasted a second: which
// part of the picture is being drawn, how much of it is done and, once that
// can be told, how long the rest takes. A headless run shows it on the
// standard error when that is a terminal (and nothing when it is not), on
// one line never wider than the terminal, taken away at the end and on
// every way out, the signals that end the run included; the window shows
// it in its title, the page beside its "Drawing…". Nothing drawn or
// written changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rose {

// Where the progress is shown instead, for the page: a text such as "the
// curve, 42 %", or an empty one once the drawing is done.
using ProgressSink = void (*)(std::string_view text);
void SetProgressSink(ProgressSink sink);

// The drawing of the picture begins; its clock starts.
void BeginProgress();
// part has done percent of its work; shown when the drawing has lasted a
// second, and again at most every tenth of a second.
void ReportProgress(std::string_view part, int percent);
// The same for done of total steps of part, from which the time left of
// the part is told as well (from how fast the steps have gone so far).
void ReportProgress(std::string_view part, std::uint64_t done, std::uint64_t total);
// A detail shown after the percent, before the time left, such as the
// bytes a plotter on a paced line has taken ("5210 of 12536 bytes taken");
// empty: none.
void SetProgressDetail(std::string_view detail);
// The drawing is done: what was shown is taken away.
void EndProgress();

// The terminal's line for a part, percent done and the time left (empty:
// not known yet), fitted to a terminal of columns: the whole line where it
// fits in all but the last column (a line that reached the last one could
// wrap), else shorter forms, the part and then the program's name left
// out, and at last the line cut.
std::string ProgressLine(std::string_view part, int percent, std::string_view left, int columns,
                         std::string_view detail = {});

// A time as the progress and the notice of a long run tell it, to two
// figures: "45 s", "3 min", "2.5 h", "32 days", "8,800 years".
std::string DurationText(std::uint64_t seconds);
// A count as they tell it: in full below ten million ("315", "3,141,593"),
// else to two figures ("3.1e7", "6.3e17").
std::string CountText(std::uint64_t count);

}  // namespace rose
