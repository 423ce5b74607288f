#include "program/rose_program.h"

#include <string>

#include "graphics/graph.h"
#include "plotter/plotter_state.h"
#include "plotunit/axes.h"
#include "plotunit/drawing_state.h"
#include "plotunit/fitting.h"
#include "plotunit/frame.h"
#include "plotunit/graphics_start.h"
#include "plotunit/world_window.h"
#include "program/legend.h"
#include "program/legend_format.h"
#include "program/progress.h"
#include "program/rose_curve.h"

namespace rose {

void SetUpPicture() {
  StartPlotter(Drawing().PlotterOn);
  StartGraphics("");
  SetWorldWindow(Drawing().CmPerUnit);
  SetScreenViewport();
  SetPlotterViewport();
  FitDevices();
  DrawFrame();
  DrawAxes();
  // The major half-length, the minor step and the major step.
  DrawTicks(Real48Constant("0.1"), Real48Constant("1.0"), Real48Constant("5.0"));
}

namespace {

// The curve's name in the window's title, with a and m as the legend shows
// them: none for the program's own curve.
void NameTheCurve(const RoseCurve& curve) {
  const RoseCurve own = BuiltInSettings().curve;
  if (curve.a == own.a && curve.m == own.m) return;
  const std::string caption = "R = " + std::string(UnpaddedLegendNumber(curve.a).View()) + " cos(" +
                              std::string(UnpaddedLegendNumber(curve.m).View()) + " t)";
  CurrentGraphicsDriver().SetCaption(caption);
}

}  // namespace

void RunRosePlot(const RoseSettings& settings) {
  PlotUnitStart();
  // The settings, in this order.
  if (settings.plot_name.empty()) {
    OpenPlotChannel(settings.plot_channel);
  } else {
    BindPlotChannel(settings.plot_name);
    OpenBoundPlotChannel();
  }
  SetUpPlotLine(settings.line);
  SetPlotterOn(settings.plotter_on);
  SetOrientation(settings.orientation);
  SetCmPerUnit(settings.cm_per_unit);
  SetWorldCorner(settings.xmin, settings.ymin);
  BeginProgress();
  SetUpPicture();
  NameTheCurve(settings.curve);
  DrawRose(settings.curve);
  DrawLegend(settings.curve);
  EndProgress();
  FinishPicture();
}

void RunRosePlot() { RunRosePlot(BuiltInSettings()); }

}  // namespace rose
