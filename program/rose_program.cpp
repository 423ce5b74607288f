#include "program/rose_program.h"

#include <string>

#include "graphics/graph.h"
#include "plotter/hpgl.h"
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
  DrawTicks(kTickHalfLength, kMinorTickStep, kMajorTickStep);
}

namespace {

// The curve's name in the window's title, with a and m as the legend shows
// them: none for the program's own curve.
void NameTheCurve(const RoseCurve& curve) {
  const RoseCurve own = BuiltInSettings().curve;
  if (curve.a == own.a && curve.m == own.m && curve.phase == own.phase) return;
  std::string caption = "R = " + std::string(TypedLegendNumber(curve.a).View()) + " cos(" +
                        std::string(TypedLegendNumber(curve.m).View()) + " t";
  if (curve.phase < 0.0_ext) {
    caption += " - " + std::string(TypedLegendNumber(-curve.phase).View());
  } else if (curve.phase > 0.0_ext) {
    caption += " + " + std::string(TypedLegendNumber(curve.phase).View());
  }
  caption += ")";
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
  SetPlotterDevice(settings.device, settings.join);
  SetCmPerUnit(settings.cm_per_unit);
  SetWorldCorner(settings.xmin, settings.ymin);
  BeginProgress();
  SetTickProgress(
      [](std::uint64_t done, std::uint64_t total) { ReportProgress("the ticks", done, total); });
  SetUpPicture();
  NameTheCurve(settings.curve);
  DrawRose(settings.curve);
  DrawLegend(settings.curve);
  EndProgress();
  FinishPicture();
}

void RunRosePlot() { RunRosePlot(BuiltInSettings()); }

}  // namespace rose
