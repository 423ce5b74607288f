// Device fitting: the world window placed into each device's viewport as
// large as it goes without distortion, centred along the direction with room
// to spare, giving the device's scales and the device position of world
// (0, 0).
#pragma once

namespace rose {

// ScreenViewport := (0, 479, 639, 0), whatever the graphics mode.
void SetScreenViewport();
// PlotterViewport := (0, 0, PlotWidth, PlotHeight), whatever PlotterOn is.
void SetPlotterViewport();
// Fits the window into ScreenViewport, square world units on the screen's
// pixels (AspectRatio): XMax, YMax, the screen scales, area and origin.
void FitScreen();
// Fits the window into PlotterViewport, plotter units being square: XMax,
// YMax, the plotter scales, area and origin.
void FitPlotter();
// FitScreen, then FitPlotter when plotter output is on.
void FitDevices();

}  // namespace rose
