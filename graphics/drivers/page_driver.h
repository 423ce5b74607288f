// The web page's driver: draws into its framebuffer exactly as the window
// does, and the page paints the framebuffer into its canvas once the run is
// over. No key reaches the program from the page, so nothing waits: the
// picture stays on the page until the next run.
#pragma once

#include "graphics/drivers/headless_driver.h"

namespace rose {

class PageDriver : public HeadlessDriver {
 public:
  Int16 DriverNumber() const override { return kPageDriver; }
};

}  // namespace rose
