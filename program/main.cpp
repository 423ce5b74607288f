// roseplot: draws the rose curve R = 3.5 cos(7t) with frame, axes, ticks and
// legend, and with plotter output on writes the same picture as HP-GL/2.
#include "platform/platform.h"
#include "program/rose_program.h"

using namespace rose;

int main() {
  StartPlatform();
  RunRosePlot();
  return 0;
}
