// How far a long drawing has come, shown once it has lasted a second: which
// part of the picture is being drawn and how much of it is done. A
// headless run shows it on the standard error when that is a terminal
// (and nothing when it is not), the window in its title, the page beside
// its "Drawing…". Nothing drawn or written changes.
#pragma once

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
// A detail shown after the percent, such as the bytes a plotter on a
// paced line has taken ("5210 of 12536 bytes taken, 9 s left"); empty:
// none.
void SetProgressDetail(std::string_view detail);
// The drawing is done: what was shown is taken away.
void EndProgress();

}  // namespace rose
