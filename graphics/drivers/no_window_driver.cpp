// The window driver of a build without one (ROSEPLOT_WINDOW=OFF): there is
// never a display to open, so that a run without --png ends with the
// graphics error, as a run on a machine without a desktop does.
#include "graphics/drivers/absent_driver.h"
#include "graphics/drivers/window_driver.h"

namespace rose {

GraphicsDriver& WindowDriver() {
  static AbsentDriver driver(kWindowDriver);
  return driver;
}

}  // namespace rose
