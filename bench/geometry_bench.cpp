// The road of one curve segment: clip, map both ends, draw into the
// framebuffer. Reports segments per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graphics/drivers/capture_driver.h"
#include "graphics/graph.h"
#include "numbers/sin_cos.h"
#include "plotunit/drawing_state.h"
#include "plotunit/fitting.h"
#include "plotunit/graphics_start.h"
#include "plotunit/pen.h"
#include "plotunit/world_window.h"

namespace rose {

namespace {

void BM_WorldLineToShortSegments(benchmark::State& state) {
  CaptureDriver driver;
  SelectGraphicsDriver(&driver);
  StartGraphics("");
  SetCmPerUnit(2.0_ext);
  SetWorldCorner(-7.0_ext, -5.0_ext);
  SetWorldWindow(Drawing().CmPerUnit);
  SetScreenViewport();
  SetPlotterViewport();
  FitDevices();
  // A circle of radius 3 in 360 steps: segments of about 2.5 pixels.
  std::vector<WorldPoint> points;
  for (int i = 0; i < 360; ++i) {
    const Extended t = 2.0_ext * 3.14159265358979323846_ext * i / 360;
    points.push_back({3.0_ext * Cos(t), 3.0_ext * Sin(t)});
  }
  WorldMoveTo(points.back());
  std::size_t next = 0;
  const DrawingState& drawing = Drawing();
  for (auto _ : state) {
    WorldLineTo(drawing.CurrentPoint, points[next], 15);
    next = next + 1 == points.size() ? 0 : next + 1;
  }
  benchmark::DoNotOptimize(driver.Picture().Data());
  state.SetItemsProcessed(state.iterations());
  CloseGraph();
  SelectGraphicsDriver(nullptr);
  ResetDrawingStateForTesting();
}
BENCHMARK(BM_WorldLineToShortSegments);

}  // namespace

}  // namespace rose
