#include "plotunit/graphics_start.h"

#include "console/key_queue.h"
#include "console/keyboard.h"
#include "graphics/graph.h"
#include "plotter/hpgl.h"
#include "plotter/plotter_state.h"
#include "plotunit/private/unit_state.h"

namespace rose {

void StartGraphics(std::string_view driver_directory) { OpenGraphics(0, 0, driver_directory); }

void OpenGraphics(Int16 driver, Int16 mode, std::string_view driver_directory) {
  State.GraphDriver = driver;
  State.GraphMode = mode;
  State.BgiPath = driver_directory;
  DetectGraph(State.GraphDriver, State.GraphMode);
  InitGraph(State.GraphDriver, State.GraphMode, State.BgiPath);
  State.MaxX = GetMaxX();
  State.MaxY = GetMaxY();
  Word xasp = 0;
  Word yasp = 0;
  GetAspectRatio(xasp, yasp);
  State.AspectRatio = static_cast<Extended>(xasp) / static_cast<Extended>(yasp);
  ClearDevice();
}

void FinishPicture() {
  if (State.PlotterOn) {
    PlotterEnd(Plotter().PlotFile);
  }
  SetColor(kDarkGray);
  const Int16 r = State.MaxX;
  const Int16 b = State.MaxY;
  // The end marker: a 20-pixel square 10 pixels from the bottom right
  // corner, then its two diagonals.
  Line(r - 10, b - 10, r - 10, b - 30);
  Line(r - 10, b - 30, r - 30, b - 30);
  Line(r - 30, b - 30, r - 30, b - 10);
  Line(r - 30, b - 10, r - 10, b - 10);
  Line(r - 10, b - 10, r - 30, b - 30);
  Line(r - 30, b - 10, r - 10, b - 30);
  WaitForKey();
  CloseGraph();
}

void WaitForKey() {
  // A picture saved without a window is complete once drawn: nothing waits.
  if (!GraphicsHaveKeyboard()) return;
  // The picture is complete: from here closing the window is the key.
  CloseIsTheKey();
  DiscardTypedKeys();
  while (!KeyPressed() && !CloseRequested()) AwaitInput();
  if (KeyPressed()) ReadKey();
}

}  // namespace rose
