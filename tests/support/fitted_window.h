// The program's world window fitted to a square-pixel screen and, with
// plotter output on, to the A4 landscape plot area: the state in which the
// picture is drawn.
#pragma once

namespace rose {

// CmPerUnit 2.0, corner (-7, -5), AspectRatio 1, PlotterOn as given (with
// the 10860 x 7910 plot area), then the world window, both viewports and
// the fitting, as the program sets up its picture.
void FitProgramWindow(bool plotter_on);

}  // namespace rose
